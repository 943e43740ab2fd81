#pragma once

#include "bridge/command_table.hpp"
#include "config/configuration.hpp"

namespace hub::settings {

// get_setting, set_setting, on the settings file of `configuration` (which outlives the table).
void register_commands(bridge::CommandTable& table, const config::Configuration& configuration);

}  // namespace hub::settings
