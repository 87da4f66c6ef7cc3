# sealbrook_embed_file(OUT_CPP SYMBOL INPUT): generates a source file that
# holds the bytes of INPUT as `extern const unsigned char SYMBOL[]` and
# `extern const std::size_t SYMBOL_size`, rebuilt when INPUT changes.
set(_SEALBROOK_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedFileScript.cmake)
function(sealbrook_embed_file out_cpp symbol input)
  add_custom_command(
    OUTPUT ${out_cpp}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${out_cpp} -DSYMBOL=${symbol}
            -P ${_SEALBROOK_EMBED_SCRIPT}
    DEPENDS ${input} ${_SEALBROOK_EMBED_SCRIPT}
    COMMENT "Embedding ${input}"
    VERBATIM)
endfunction()
