#pragma once
// The page's grant as the page's API receives it, derived from the command table.

#include "bridge/command_table.hpp"
#include "core/json.hpp"

namespace hub::bridge {

// Every command granted to the page's window with its parameter keys in their declared order, by name:
// [["plugin:window|start_resize_dragging", ["value"]], ...].
Json page_grant(const CommandTable& commands);

}  // namespace hub::bridge
