#pragma once
// The one way the page leaves the Hub for the web: the person's browser, on the suite's own site over
// HTTPS, or on this machine's loopback address with an explicit port (the sign-in's return address).

#include <string>
#include <string_view>

#include "core/result.hpp"

namespace hub::web {

// The site check: https on exactly `site_host`, or http on a loopback host with a port; never with a user
// name or password. Fails with "Ulvanor refused to open a link outside its own site".
Result<void> check_site(std::string_view url, std::string_view site_host);

// Both checks: the site check on `url` as received, then its text, trimmed of Unicode white space, must
// begin with "https://" or "http://127.0.0.1:" (else "Only a secure web address can be opened"). Answers the
// trimmed address as the parser writes it back: the text the site check read is the text the handler gets.
Result<std::string> address_to_open(std::string_view url, std::string_view site_host);

// Starts the system's URL handler with `address`. Fails with "Could not open the browser: <system text>".
Result<void> open_web_address(std::string_view address);

}  // namespace hub::web
