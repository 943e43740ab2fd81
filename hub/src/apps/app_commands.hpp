#pragma once

#include "bridge/command_table.hpp"

namespace hub::apps {

// installed_apps, launch_app, local_user
void register_commands(bridge::CommandTable& table);

}  // namespace hub::apps
