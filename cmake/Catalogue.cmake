# sealbrook_add_catalogue(TARGET NAMESPACE FUNCTION ENGLISH KOREAN): compiles
# a pair of catalogue files into TARGET and defines
# `const messages::CatalogueTables& NAMESPACE::FUNCTION()`, which parses them
# once, on first use. TARGET must link sb_messages.
set(_SEALBROOK_CATALOGUE_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/Catalogue.cpp.in)
function(sealbrook_add_catalogue)
  cmake_parse_arguments(CAT "" "TARGET;NAMESPACE;FUNCTION;ENGLISH;KOREAN" "" ${ARGN})
  foreach(_required TARGET NAMESPACE FUNCTION ENGLISH KOREAN)
    if(NOT CAT_${_required})
      message(FATAL_ERROR "sealbrook_add_catalogue: ${_required} is missing")
    endif()
  endforeach()
  set(_symbol "k_${CAT_NAMESPACE}_${CAT_FUNCTION}_")
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/catalogue_${CAT_FUNCTION})
  sealbrook_embed_file(${_dir}/english.cpp ${_symbol}English ${CAT_ENGLISH})
  sealbrook_embed_file(${_dir}/korean.cpp ${_symbol}Korean ${CAT_KOREAN})
  configure_file(${_SEALBROOK_CATALOGUE_TEMPLATE} ${_dir}/loader.cpp @ONLY)
  target_sources(${CAT_TARGET} PRIVATE ${_dir}/english.cpp ${_dir}/korean.cpp ${_dir}/loader.cpp)
endfunction()
