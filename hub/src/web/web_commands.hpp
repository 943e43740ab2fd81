#pragma once

#include "bridge/command_table.hpp"
#include "config/configuration.hpp"

namespace hub::web {

// open_in_browser, for the suite's site of `configuration`.
void register_commands(bridge::CommandTable& table, const config::Configuration& configuration);

}  // namespace hub::web
