#pragma once
// The whole command table as data, for the tools that check the page against it.

#include "bridge/command_table.hpp"
#include "core/json.hpp"

namespace hub::bridge {

// Every command with its parameters in their declared order, by name:
// [{"name": "launch_app", "params": [{"key": "slug", "kind": "text"}]}, ...]; a kind is "text", "number",
// "any" (required, any value) or "optional" (may be left out).
Json command_listing(const CommandTable& commands);

}  // namespace hub::bridge
