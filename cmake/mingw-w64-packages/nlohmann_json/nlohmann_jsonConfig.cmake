# nlohmann_json::nlohmann_json for a cross-build: Debian's headers, seen through a folder that holds
# nothing else, so no other header of the build machine can shadow the target's own.
set(_hub_json_headers /usr/include/nlohmann)
if(NOT EXISTS ${_hub_json_headers}/json.hpp)
  set(nlohmann_json_FOUND FALSE)
  set(nlohmann_json_NOT_FOUND_MESSAGE "${_hub_json_headers}/json.hpp is missing (package nlohmann-json3-dev)")
  return()
endif()

set(_hub_json_root ${CMAKE_BINARY_DIR}/host-headers/nlohmann_json)
file(MAKE_DIRECTORY ${_hub_json_root})
file(CREATE_LINK ${_hub_json_headers} ${_hub_json_root}/nlohmann SYMBOLIC)

if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_hub_json_root})
endif()
unset(_hub_json_root)
unset(_hub_json_headers)
