#pragma once

#include "bridge/command_table.hpp"

namespace hub::account {

// account_exchange, account_whoami, account_destinations, account_sign_out, hub_account_summary
void register_commands(bridge::CommandTable& table);

}  // namespace hub::account
