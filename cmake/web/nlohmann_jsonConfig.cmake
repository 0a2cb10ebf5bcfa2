# nlohmann-json for the browser build: Debian's header-only library, from the folder of host headers
# that the browser build may use.
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${TILEFALL_WEB_HEADERS}")
endif()
set(nlohmann_json_FOUND TRUE)
