#pragma once

#include "bridge/command_table.hpp"
#include "sign_in/pending_sign_in.hpp"

namespace hub::sign_in {

// begin_sign_in, await_sign_in, cancel_sign_in, all over `pending`, which outlives the table.
void register_commands(bridge::CommandTable& table, PendingSignIn& pending);

}  // namespace hub::sign_in
