# Runs at install time, when the final prefix is known (`cmake --install
# --prefix` may change it): fills in the files that name the installed
# programs by their absolute paths and installs them. DESTDIR is added by
# file(INSTALL) alone, so the paths inside the files stay the final ones.
#
# Set by the caller: SEALBROOK_TEMPLATES, SEALBROOK_STAGING (a path prefix),
# SEALBROOK_BINDIR, SEALBROOK_DATADIR and SEALBROOK_PROGRAMDIR (relative to
# the prefix or absolute).

foreach(_var BINDIR DATADIR PROGRAMDIR)
  if(IS_ABSOLUTE "${SEALBROOK_${_var}}")
    set(_dir "${SEALBROOK_${_var}}")
  else()
    set(_dir "${CMAKE_INSTALL_PREFIX}/${SEALBROOK_${_var}}")
  endif()
  cmake_path(NORMAL_PATH _dir)
  string(REGEX REPLACE "(.)/$" "\\1" _dir "${_dir}")
  set(_${_var} "${_dir}")
endforeach()

# The paths stand quoted in desktop entries, Nemo actions, Thunar commands
# and shell scripts; these characters would need a different quoting in each.
string(REGEX MATCH "[\"'\\\\$`%\n\t\r]" _bad "${_PROGRAMDIR}${_DATADIR}${_BINDIR}")
if(NOT _bad STREQUAL "")
  message(FATAL_ERROR "Sealbrook cannot be installed under \"${CMAKE_INSTALL_PREFIX}\": the path holds "
                      "a quote, backslash, dollar, backtick, percent sign or control character.")
endif()

set(PROGRAM "${_PROGRAMDIR}/SealbrookEx")
set(LAUNCHER "${_PROGRAMDIR}/sealbrook-open")

# One staging folder per destination, so that installations into several
# prefixes at once (the tests do that) do not meet; each is removed again,
# so an install run as root leaves nothing root-owned in the build folder.
string(SHA1 _key "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(_stage "${SEALBROOK_STAGING}-${_key}")
file(REMOVE_RECURSE "${_stage}")

function(_sealbrook_generate template destination type)
  get_filename_component(_name "${template}" NAME)
  string(REGEX REPLACE "\\.in$" "" _name "${_name}")
  configure_file("${SEALBROOK_TEMPLATES}/${template}" "${_stage}/${destination}/${_name}" @ONLY)
  file(INSTALL DESTINATION "${destination}" TYPE ${type} FILES "${_stage}/${destination}/${_name}")
endfunction()

_sealbrook_generate(SealbrookEx.in "${_BINDIR}" PROGRAM)
_sealbrook_generate(sealbrook.desktop.in "${_DATADIR}/applications" FILE)
# Executable: Dolphin runs service menus from a user's own data folder (a
# prefix of ~/.local) only when they are.
_sealbrook_generate(dolphin/sealbrook.desktop.in "${_DATADIR}/kio/servicemenus" PROGRAM)
_sealbrook_generate(dolphin/sealbrook-containers.desktop.in "${_DATADIR}/kio/servicemenus" PROGRAM)
_sealbrook_generate(dolphin/sealbrook-mail.desktop.in "${_DATADIR}/kio/servicemenus" PROGRAM)
# Nemo lists actions by file name: the numbers give the menu's order.
foreach(_action 1-encrypt 2-encrypt-mail 3-decrypt 4-mail)
  _sealbrook_generate(nemo/sealbrook-${_action}.nemo_action.in "${_DATADIR}/nemo/actions" FILE)
endforeach()

file(REMOVE_RECURSE "${_stage}")
