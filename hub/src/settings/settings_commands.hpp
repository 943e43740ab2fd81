#pragma once

#include "bridge/command_table.hpp"

namespace hub::settings {

// get_setting, set_setting
void register_commands(bridge::CommandTable& table);

}  // namespace hub::settings
