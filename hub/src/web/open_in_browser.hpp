#pragma once
// The one way the page leaves the Hub for the web: the person's browser, on the suite's own site over
// HTTPS, or on this machine's loopback address with an explicit port (the sign-in's return address).

#include <string_view>

#include "bridge/command_table.hpp"
#include "core/result.hpp"

namespace hub::web {

// The site check: https on exactly `site_host`, or http on a loopback host with a port; never with a user
// name or password. Fails with "Ulvanor refused to open a link outside its own site".
Result<void> check_site(std::string_view url, std::string_view site_host);

// The text check and the start of the system's URL handler with the trimmed address.
// Fails with "Only a secure web address can be opened" or "Could not open the browser: <system text>".
Result<void> open_web_address(std::string_view url);

// open_in_browser
void register_commands(bridge::CommandTable& table);

}  // namespace hub::web
