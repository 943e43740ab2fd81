#pragma once
// The applications' catalogue as JSON, for the tools that build a machine for the Hub (the demo's sandbox,
// the window tests): they install and name the applications as the Hub looks them up, from the same list.

#include "core/json.hpp"

namespace hub::invoke {

// An array in catalogue order of {slug, name, description, executableStem, extensions, documents ("file" or
// "folder"), recentLog (whether it appends to "<slug>.jsonl")}.
Json catalogue_listing();

}  // namespace hub::invoke
