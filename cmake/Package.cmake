# The Debian package: `cpack -G DEB` in a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr (tools/make-deb.sh does all of it) writes
# sealbrook_VERSION_ARCH.deb from the install rules.
#
# The package runs no maintainer scripts: the MIME database, the desktop
# entries' MIME cache and the icon caches are refreshed by the triggers of
# shared-mime-info, desktop-file-utils and the icon themes, which watch the
# folders our files land in. The install rules leave the caches alone under
# DESTDIR, which CPack sets (CPACK_SET_DESTDIR), so none ships in the package.

string(REGEX REPLACE "^mailto:" "" _mail "${SEALBROOK_MAKER_MAIL_LINK}")
set(SEALBROOK_PACKAGE_MAINTAINER "Sealbrook maintainers <${_mail}>" CACHE STRING
    "Maintainer of the Debian package, \"Name <address>\"")

# Debian's copyright file and changelog, also installed by `cmake --install`.
set(_pkg ${PROJECT_BINARY_DIR}/packaging)
execute_process(COMMAND date -u -R -d "${SEALBROOK_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE SEALBROOK_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
string(SUBSTRING "${SEALBROOK_RELEASE_DATE}" 0 4 SEALBROOK_RELEASE_YEAR)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${_pkg}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${_pkg}/changelog @ONLY)
add_custom_command(
  OUTPUT ${_pkg}/changelog.gz
  COMMAND ${SEALBROOK_GZIP} -9nkf changelog
  DEPENDS ${_pkg}/changelog
  WORKING_DIRECTORY ${_pkg}
  VERBATIM)
add_custom_target(sealbrook_package_docs ALL DEPENDS ${_pkg}/changelog.gz)
install(FILES ${_pkg}/copyright ${_pkg}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/sealbrook)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sealbrook)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${SEALBROOK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "encrypt files into password-protected containers")
set(CPACK_PACKAGE_DESCRIPTION [=[
Sealbrook encrypts files into password-protected .sbk containers and
restores them. The file manager's Sealbrook actions (Nautilus, Nemo,
Dolphin, Thunar) start the desktop program, which asks once for a password
and an output folder and shows every file's progress in a job window.
Containers can be handed to the mail client, and the sealbrook command runs
the same jobs from a terminal. Windows and messages are in English and
Korean.

Each user runs sealbrook-integration install once to add the Nautilus
scripts and the Thunar actions.]=])
# Installed into a staging folder under DESTDIR with the final prefix, so the
# files that name the programs name /usr, and no cache is generated.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SEALBROOK_MAKER_HOME_PAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beyond the libraries: xdg-open and xdg-email for links and mail, the Qt
# platform plugins to open a window at all, Qt's own Korean texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Refuses a package from a build configured for another prefix (checked
# when cpack runs, see PackageCheck.cmake).
set(CPACK_SEALBROOK_CONFIGURED_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageCheck.cmake)
include(CPack)
