#pragma once
// Where the Hub's summary of the account (its workspaces and upcoming work) is asked for. Its rule is its
// own, stricter on plain http than the account client's: a port is required, and [::1] is not accepted.

#include <string>
#include <string_view>

#include "core/json.hpp"
#include "core/result.hpp"

namespace hub::account_client {

inline constexpr std::string_view summary_address_refused =
    "Ulvanor's account address must use HTTPS or a local development address";

// `setting` is the "accountSite" setting's value (null when missing): a text, or else `default_site`,
// trimmed of white space and of every "/" at its end (an empty result is refused: it does not fall back).
// Accepted when it starts with "https://", or with "http://127.0.0.1:" or "http://localhost:", and when
// checked_site_address takes it; answered with the checked address and "/api" after it.
Result<std::string> summary_api_root(const Json& setting, std::string_view default_site);

}  // namespace hub::account_client
