#pragma once

#include "bridge/command_table.hpp"

namespace hub::sign_in {

// begin_sign_in, await_sign_in, cancel_sign_in
void register_commands(bridge::CommandTable& table);

}  // namespace hub::sign_in
