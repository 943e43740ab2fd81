#pragma once
// The shell's own commands, granted to the page's window: "plugin:window|<operation>" (drag, resize,
// maximise, minimise, close, background) and "plugin:event|<operation>" (the page's event listeners).
// The calling window does the work; these commands check what the page sent.

#include "bridge/command_table.hpp"

namespace hub::window {

void register_commands(bridge::CommandTable& table);

}  // namespace hub::window
