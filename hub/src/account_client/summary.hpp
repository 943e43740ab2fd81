#pragma once
// hub_account_summary: the Hub page's workspaces and upcoming work, passed through as the site sends them.

#include "config/configuration.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

namespace hub::account_client {

inline constexpr std::string_view sign_in_first = "Sign in with Ulvanor first";
inline constexpr std::chrono::milliseconds summary_wait = std::chrono::seconds(20);

// {"status", "body"} of GET <summary_api_root>/pomra/hub/summary/ with the token. No token is an error
// here, not status 0; no status has a meaning (a 401 forgets nothing). The body: null when empty, the
// value when it is JSON, else {"detail": <the body as text>}.
Result<Json> hub_account_summary(const config::Configuration& configuration);

// The body rule above.
Json summary_body(std::string_view body);

}  // namespace hub::account_client
