# Runs at install time after every file is in place: refreshes the MIME
# database, the desktop entries' MIME cache and an icon cache that is
# already there, so that a plain `cmake --install` works at once. Skipped
# with DESTDIR: a package's own triggers do that on the target system.
#
# Set by the caller: SEALBROOK_DATADIR (relative to the prefix or absolute).

if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
if(IS_ABSOLUTE "${SEALBROOK_DATADIR}")
  set(_data "${SEALBROOK_DATADIR}")
else()
  set(_data "${CMAKE_INSTALL_PREFIX}/${SEALBROOK_DATADIR}")
endif()

find_program(_sealbrook_update_mime update-mime-database)
if(_sealbrook_update_mime)
  message(STATUS "Refreshing the MIME database in ${_data}/mime")
  execute_process(COMMAND "${_sealbrook_update_mime}" "${_data}/mime" RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(WARNING "update-mime-database ${_data}/mime failed (${_rc})")
  endif()
endif()

find_program(_sealbrook_update_desktop update-desktop-database)
if(_sealbrook_update_desktop)
  message(STATUS "Refreshing the desktop entries' MIME cache in ${_data}/applications")
  execute_process(COMMAND "${_sealbrook_update_desktop}" "${_data}/applications" RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(WARNING "update-desktop-database ${_data}/applications failed (${_rc})")
  endif()
endif()

find_program(_sealbrook_update_icons gtk-update-icon-cache)
if(_sealbrook_update_icons AND EXISTS "${_data}/icons/hicolor/icon-theme.cache")
  execute_process(COMMAND "${_sealbrook_update_icons}" -q -t -f "${_data}/icons/hicolor")
endif()
