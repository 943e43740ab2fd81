#pragma once

#include "bridge/command_table.hpp"

namespace hub::recent {

// recent_documents, forget_recent, launch_recent
void register_commands(bridge::CommandTable& table);

}  // namespace hub::recent
