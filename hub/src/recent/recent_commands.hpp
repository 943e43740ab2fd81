#pragma once

#include "bridge/command_table.hpp"

namespace hub::recent {

// recent_documents, starred_documents, forget_recent, launch_recent, open_recent_folder
void register_commands(bridge::CommandTable& table);

}  // namespace hub::recent
