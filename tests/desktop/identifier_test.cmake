# cmake -DSCRIPTS=<the cmake/ folder> -P identifier_test.cmake
#
# The identifier the install rules name the launcher entry, the icons and the metainfo by, for the same
# sites as the program's own identifier test (tests/cpp/configuration_test.cpp): the two must agree, or the
# desktop finds no launcher entry for the running window.

cmake_minimum_required(VERSION 3.25)
include(${SCRIPTS}/application_identifier.cmake)

set(cases
  "https://ulvanor.example" "example.ulvanor.hub"
  "https://Ulvanor.EXAMPLE/" "example.ulvanor.hub"
  "https://ulvanor.example:8443" "example.ulvanor.hub"
  "https://www.ulvanor.test" "test.ulvanor.www.hub"
  "https://ulvanor.example/some/path" "example.ulvanor.hub")
set(failures 0)
list(LENGTH cases count)
math(EXPR last "${count} - 1")
foreach(index RANGE 0 ${last} 2)
  math(EXPR expected_index "${index} + 1")
  list(GET cases ${index} site)
  list(GET cases ${expected_index} expected)
  hub_identifier_for_site("${site}" identifier)
  if(NOT identifier STREQUAL expected)
    message(SEND_ERROR "${site}: got [${identifier}], expected [${expected}]")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} identifiers differ")
endif()
