# Installation with `cmake --install` (DESTDIR and --prefix work):
#
#   PREFIX/lib/sealbrook/   SealbrookEx, Update and Sealbrook.dll together (Update
#                           reads the version of the Sealbrook.dll beside it),
#                           and sealbrook-open
#   PREFIX/bin/             sealbrook, the SealbrookEx launcher, sealbrook-integration
#   PREFIX/share/           icons (hicolor), the MIME type, the desktop entry that
#                           opens containers, Dolphin service menus, Nemo actions
#
# Thunar and Nautilus keep their actions per user: `sealbrook-integration
# install` writes those (see integration/).
if(TARGET SealbrookEx)
  install(TARGETS SealbrookEx RUNTIME DESTINATION ${SEALBROOK_INSTALL_PROGRAMDIR})
endif()
if(TARGET Update)
  install(TARGETS Update RUNTIME DESTINATION ${SEALBROOK_INSTALL_PROGRAMDIR})
endif()
if(TARGET sealbrook_version_dll)
  install(FILES ${PROJECT_BINARY_DIR}/update/Sealbrook.dll DESTINATION ${SEALBROOK_INSTALL_PROGRAMDIR})
endif()
if(TARGET sealbrook)
  install(TARGETS sealbrook RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Icons: the program icon (130) as "sealbrook" and as the containers' icon,
# the tray icons (161, 162) as "sealbrook-encrypt" and "sealbrook-decrypt"
# for the menu actions.
foreach(_icon 130-program:apps/sealbrook
              130-program:mimetypes/application-x-sealbrook-container
              161-tray-encrypt:apps/sealbrook-encrypt
              162-tray-decrypt:apps/sealbrook-decrypt)
  string(REPLACE ":" ";" _parts "${_icon}")
  list(GET _parts 0 _source)
  list(GET _parts 1 _target)
  get_filename_component(_context "${_target}" DIRECTORY)
  get_filename_component(_name "${_target}" NAME)
  file(GLOB _sizes RELATIVE ${PROJECT_SOURCE_DIR}/resources/icons/${_source}
       ${PROJECT_SOURCE_DIR}/resources/icons/${_source}/*.png)
  foreach(_png ${_sizes})
    string(REGEX REPLACE "\\.png$" "" _size "${_png}")
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/${_source}/${_png}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/${_context}
            RENAME ${_name}.png)
  endforeach()
endforeach()

