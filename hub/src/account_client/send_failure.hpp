#pragma once
// What the person is told when a request to the account site fails.

#include <string>
#include <string_view>

namespace hub::account_client {

// A request that got no whole answer.
struct SendFailure {
    bool timed_out = false;       // the connection or the whole-request time-out ran out
    bool answer_started = false;  // a status line had arrived: the body is what failed
    std::string text{};           // the HTTP client's own description; never holds the token
};

// "<host> took too long to answer." after a time-out, else "Could not reach <host>.". The host is always
// that of the suite's web site (`site`, the build's setting), even when "accountSite" points elsewhere: the
// person knows the site by that name.
std::string describe_send_failure(const SendFailure& failure, std::string_view site);

}  // namespace hub::account_client
