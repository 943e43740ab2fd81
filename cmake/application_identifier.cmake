# hub_identifier_for_site(SITE OUTPUT_VARIABLE): the application identifier the program gives itself for
# the web site SITE: the site's host name, its labels in reverse order, then "hub", in lower case
# ("https://ulvanor.example" -> "example.ulvanor.hub"). The launcher entry, the icon and the metainfo are
# named by it, and must name the same thing as the running window's class, which the program computes from
# the same site (config/configuration.cpp); tests/desktop checks that the two agree.
function(hub_identifier_for_site site output)
  string(REGEX REPLACE "^[^:/]*://" "" host "${site}")
  string(REGEX REPLACE "[:/].*$" "" host "${host}")
  string(REPLACE "." ";" labels "${host}")
  # An empty label keeps its place: "a..b" gives "b..a".
  list(REVERSE labels)
  list(JOIN labels "." reversed)
  string(TOLOWER "${reversed}.hub" identifier)
  set(${output} "${identifier}" PARENT_SCOPE)
endfunction()
