# Read by cpack before it packages. The install rules that depend on the
# prefix (the zsh completion folder) were decided when the build was
# configured, so a package for /usr needs a build configured for /usr.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_SEALBROOK_CONFIGURED_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "The Debian package needs a build configured with -DCMAKE_INSTALL_PREFIX=/usr "
                      "(this one: ${CPACK_SEALBROOK_CONFIGURED_PREFIX}); tools/make-deb.sh does that.")
endif()
