# Where `cmake --install` puts things, relative to the prefix; known before
# the modules are added, since the integration module writes them into the
# files it installs.
include(GNUInstallDirs)

set(SEALBROOK_INSTALL_PROGRAMDIR "lib/sealbrook" CACHE STRING
    "Folder of SealbrookEx, Update and Sealbrook.dll, relative to the prefix")
if(IS_ABSOLUTE "${SEALBROOK_INSTALL_PROGRAMDIR}")
  set(SEALBROOK_INSTALL_FULL_PROGRAMDIR "${SEALBROOK_INSTALL_PROGRAMDIR}")
else()
  set(SEALBROOK_INSTALL_FULL_PROGRAMDIR "${CMAKE_INSTALL_PREFIX}/${SEALBROOK_INSTALL_PROGRAMDIR}")
endif()

