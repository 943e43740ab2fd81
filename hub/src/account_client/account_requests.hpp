#pragma once
// The account commands' work: trading the sign-in code for the token, the two reads that carry it, and
// signing out. Each call makes its own client and reads the settings afresh; nothing is cached.
// The token goes into the Authorization header and into the secret store (or the settings file), and
// nowhere else: no answer and no error text carries it.

#include <string_view>

#include "account_client/local_account.hpp"
#include "config/configuration.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

namespace hub::account_client {

inline constexpr std::string_view token_refused = "The site would not issue a token.";
inline constexpr std::string_view token_missing = "The site did not send a token.";

// {"status": <the HTTP status>, "body": <the answer's body>}, in this order.
Json account_response(std::uint16_t status, Json body);

// POSTs {"code", "verifier"} to "/api/token/" and keeps the token the site answers with. Null, or the
// address, client, reach or token message, or the settings store's text.
Result<Json> account_exchange(const config::Configuration& configuration, std::string_view code,
                              std::string_view verifier);

enum class On401 { Report, Forget };

// GETs `route` with the token the site issued. With no token: status 0 and body null, and nothing is
// checked or sent. A 401 with On401::Forget forgets the account (forget_account) and is still answered.
// A store that cannot say whether it holds a token fails, with its text.
Result<Json> authorized_get(const config::Configuration& configuration, std::string_view route, On401 on_401);

// "/api/whoami/", forgetting the account on a 401.
Result<Json> account_whoami(const config::Configuration& configuration);

// "/api/destinations/"; a 401 is only reported.
Result<Json> account_destinations(const config::Configuration& configuration);

// Tells the site (at most sign_out_wait, whatever it answers or fails with), then forgets the account
// here, every site's token of this configuration included. Fails only when forgetting does, which a
// store that could not be read or changed (locked) makes it do.
Result<Json> account_sign_out(const config::Configuration& configuration);

}  // namespace hub::account_client
