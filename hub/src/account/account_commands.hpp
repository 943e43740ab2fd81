#pragma once

#include "bridge/command_table.hpp"
#include "config/configuration.hpp"

namespace hub::account {

// account_exchange, account_whoami, account_destinations, account_sign_out, hub_account_summary, for the
// site and settings of `configuration` (which outlives the table).
void register_commands(bridge::CommandTable& table, const config::Configuration& configuration);

}  // namespace hub::account
