/*
 * Turns a failed request into one sentence for the person, naming the site by its host, or by the
 * text as given when it does not parse as a URL.
 */
#include "account_client/send_failure.hpp"

#include "web/url.hpp"

namespace hub::account_client {

std::string describe_send_failure(const SendFailure& failure, std::string_view site) {
    const std::optional<web::Url> parsed = web::parse_url(site);
    const std::string host = parsed ? parsed->hostname() : std::string(site);
    if (failure.timed_out) return host + " took too long to answer.";
    return "Could not reach " + host + ".";
}

}  // namespace hub::account_client
