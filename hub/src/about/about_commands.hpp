#pragma once

#include <optional>

#include "about/about_info.hpp"
#include "bridge/command_table.hpp"
#include "config/configuration.hpp"

namespace hub::about {

// about_info, for the identity of `configuration` (which outlives the table) and the front end's web view.
void register_commands(bridge::CommandTable& table, const config::Configuration& configuration,
                       std::optional<WebView> web_view);

}  // namespace hub::about
