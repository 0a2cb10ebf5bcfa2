# fmt for the browser build: Debian's headers, compiled into each user (FMT_HEADER_ONLY), since its
# packaged library is built for the host.
if(NOT TARGET fmt::fmt)
  add_library(fmt::fmt INTERFACE IMPORTED)
  set_target_properties(fmt::fmt PROPERTIES INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1
                                            INTERFACE_INCLUDE_DIRECTORIES "${TILEFALL_WEB_HEADERS}")
endif()
set(fmt_FOUND TRUE)
