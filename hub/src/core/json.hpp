#pragma once
// Every JSON value the Hub builds keeps its members in insertion order: answers list their keys in the
// order the page expects, and the settings file sorts explicitly where it must.

#include <nlohmann/json.hpp>

namespace hub {
using Json = nlohmann::ordered_json;
}
