#pragma once

#include "bridge/command_table.hpp"

namespace hub::about {

// about_info
void register_commands(bridge::CommandTable& table);

}  // namespace hub::about
