# One interface target carries the project's compile and link options;
# every target of the project links it.
add_library(sb_options INTERFACE)
target_compile_options(sb_options INTERFACE
  -Wall -Wextra -Wpedantic
  $<$<BOOL:${SEALBROOK_WERROR}>:-Werror>
  -fstack-protector-strong)
target_compile_definitions(sb_options INTERFACE
  $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>
  QT_NO_KEYWORDS)
target_link_options(sb_options INTERFACE -Wl,-z,relro -Wl,-z,now)
# PIE for executables
include(CheckPIESupported)
check_pie_supported()

if(SEALBROOK_SANITIZE)
  target_compile_options(sb_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(sb_options INTERFACE -fsanitize=address,undefined)
endif()

# _FORTIFY_SOURCE needs optimisation; keep debug builds quiet about it.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  message(STATUS "Debug build: _FORTIFY_SOURCE is off")
endif()
