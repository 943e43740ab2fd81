#pragma once

#include "bridge/command_table.hpp"

namespace hub::apps {

// installed_apps
void register_commands(bridge::CommandTable& table);

}  // namespace hub::apps
