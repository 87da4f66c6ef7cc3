# What the desktop and the shell read about the programs, with its install
# rules: manual pages, shell completion for `sealbrook`, and the AppStream
# description software centres list the application by.
#
#   PREFIX/share/man/man1/          sealbrook.1.gz, SealbrookEx.1.gz,
#                                   sealbrook-integration.1.gz
#   PREFIX/share/bash-completion/completions/sealbrook
#   ZSH completion folder/_sealbrook (see SEALBROOK_INSTALL_ZSHCOMPDIR)
#   PREFIX/share/metainfo/ID.metainfo.xml
#
# The man pages and the description name the version, its release day and
# the installed folders, so they are filled in at configure time.

set(_docs ${PROJECT_BINARY_DIR}/docs)

# Manual pages, compressed as Debian ships them (-n: no name or time stamp
# inside, so the same sources give the same bytes).
find_program(SEALBROOK_GZIP gzip REQUIRED)
set(_man_pages)
foreach(_page sealbrook.1 SealbrookEx.1 sealbrook-integration.1)
  configure_file(${PROJECT_SOURCE_DIR}/doc/man/${_page}.in ${_docs}/man/${_page} @ONLY)
  add_custom_command(
    OUTPUT ${_docs}/man/${_page}.gz
    COMMAND ${SEALBROOK_GZIP} -9nkf ${_page}
    DEPENDS ${_docs}/man/${_page}
    WORKING_DIRECTORY ${_docs}/man
    VERBATIM)
  list(APPEND _man_pages ${_docs}/man/${_page}.gz)
endforeach()
install(FILES ${_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Shell completion. zsh on Debian reads packaged functions from
# vendor-completions; elsewhere site-functions is the usual place.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(_zsh_default "${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions")
else()
  set(_zsh_default "${CMAKE_INSTALL_DATADIR}/zsh/site-functions")
endif()
set(SEALBROOK_INSTALL_ZSHCOMPDIR "${_zsh_default}" CACHE STRING
    "Folder of zsh completion functions, relative to the prefix")
install(FILES ${PROJECT_SOURCE_DIR}/resources/completion/sealbrook.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME sealbrook)
install(FILES ${PROJECT_SOURCE_DIR}/resources/completion/_sealbrook DESTINATION ${SEALBROOK_INSTALL_ZSHCOMPDIR})

# AppStream: the component is named after the maker's web address, reversed
# (www.example.org gives org.example.Sealbrook), as the format asks.
set(SEALBROOK_LICENSE "LicenseRef-proprietary" CACHE STRING
    "SPDX license expression of Sealbrook (software centres, package copyright)")
string(REGEX REPLACE "^[a-z]+://(www\\.)?([^/:]+).*$" "\\2" _host "${SEALBROOK_MAKER_HOME_PAGE}")
string(REPLACE "." ";" _labels "${_host}")
list(REVERSE _labels)
list(JOIN _labels "." _reversed)
set(SEALBROOK_APPSTREAM_ID "${_reversed}.Sealbrook")
string(REGEX REPLACE "/+$" "" SEALBROOK_SCREENSHOTS "${SEALBROOK_MAKER_HOME_PAGE}")
string(APPEND SEALBROOK_SCREENSHOTS "/screenshots")
set(_metainfo ${_docs}/${SEALBROOK_APPSTREAM_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/sealbrook.metainfo.xml.in ${_metainfo} @ONLY)
install(FILES ${_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

add_custom_target(sealbrook_docs ALL DEPENDS ${_man_pages})
# For the tests: where the generated files lie.
set_target_properties(sealbrook_docs PROPERTIES
  SEALBROOK_METAINFO ${_metainfo}
  SEALBROOK_MAN_DIR ${_docs}/man)
