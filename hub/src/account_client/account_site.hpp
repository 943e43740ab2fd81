#pragma once
// Which address the account client sends the token to. A plain rule over the loaded settings, so that
// every build tests it.

#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "core/result.hpp"

namespace hub::account_client {

inline constexpr std::string_view site_not_secure = "The account site is not a secure address, so nothing was sent.";

// The "accountSite" setting trimmed of white space and of every "/" at its end, or `default_site` when the
// setting is missing, not a text, or nothing is left of it. Accepted when it is an "https://" address with
// something after the scheme, or plain http on this machine's loopback names (127.0.0.1, localhost, [::1]),
// exactly or followed by ":" or "/", and when checked_site_address takes it. The comparisons are exact and
// case-sensitive: a look-alike spelling ("HTTP://localhost", "http://localhostx") is refused with
// site_not_secure. Answers the checked address.
Result<std::string> account_site(const Json& settings, std::string_view default_site);

// What both address rules ask of an address beyond their own first words, decided by the web's URL parser:
// it parses, names no user or password, and plain http names a loopback host. Answers the address as the
// parser writes it back, without "/" at its end, which is the text to send requests to: libcurl reads some
// addresses otherwise ("http://localhost:@evil.example" names the user "localhost" to both, but
// "http://127.0.0.1:8000\@evil.example" is evil.example to libcurl), so it gets the reading that was
// checked. Nothing when refused.
std::optional<std::string> checked_site_address(std::string_view address);

// The text without the white space at either end and without every "/" at its end.
std::string_view trim_site_address(std::string_view text);

}  // namespace hub::account_client
