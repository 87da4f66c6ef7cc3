# Settings of the build: the maker's contact text and the addresses on the
# maker's web host. Neutral defaults on a reserved example domain.
set(SEALBROOK_MAKER_CONTACT "admin@example.org" CACHE STRING
    "Maker's contact text written into every container (exactly 17 ASCII characters)")
set(SEALBROOK_MAKER_MAIL_LINK "mailto:info@example.org" CACHE STRING "About box: mail link")
set(SEALBROOK_MAKER_HOME_PAGE "https://www.example.org/" CACHE STRING "About box: home page")
set(SEALBROOK_BANNER_FLAG_URL "https://ad12.example.org/AD.txt" CACHE STRING "Banner flag address")
set(SEALBROOK_BANNER_URL_TEMPLATE "https://ad%d.example.org/index.html" CACHE STRING
    "Banner page address; %d is the page number 10..15")
set(SEALBROOK_BUILD_NUMBER "171202" CACHE STRING "Build number shown beside the version in the tray")
set(SEALBROOK_UPDATE_INFO_URL "https://www.example.org/Sealbrook_Update.txt" CACHE STRING
    "Update version text address")

string(LENGTH "${SEALBROOK_MAKER_CONTACT}" _contact_len)
if(NOT _contact_len EQUAL 17)
  message(FATAL_ERROR "SEALBROOK_MAKER_CONTACT must be exactly 17 characters, got ${_contact_len}")
endif()
if(NOT SEALBROOK_MAKER_CONTACT MATCHES "^[ -~]+$")
  message(FATAL_ERROR "SEALBROOK_MAKER_CONTACT must be printable ASCII")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in
               ${CMAKE_BINARY_DIR}/generated/BuildSettings.h @ONLY)
add_library(sb_build_settings INTERFACE)
target_include_directories(sb_build_settings INTERFACE ${CMAKE_BINARY_DIR}/generated)
