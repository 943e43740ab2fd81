// The site checks of opening a web address: an address they pass is written so that both checks pass it
// again unchanged, and it is the site's https address or a loopback http one.

#include "fuzz_check.hpp"
#include "web/open_in_browser.hpp"
#include "web/url.hpp"

using namespace hub::web;
using hub::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view site = "ulvanor.example";
    const std::string_view url = hub::fuzz::as_text(data, size);
    (void)check_site(url, site);
    const auto address = address_to_open(url, site);
    if (!address) return 0;
    const auto parsed = parse_url(*address);
    require(parsed.has_value(), "a passed address does not parse");
    const bool on_site = parsed->protocol() == "https:" && parsed->hostname() == site;
    const bool loopback = parsed->protocol() == "http:" && parsed->hostname() == "127.0.0.1" && !parsed->port().empty();
    require(on_site || loopback, "an address off the site passed");
    require(parsed->username().empty() && parsed->password().empty(), "an address with a user passed");
    require(check_site(*address, site).ok(), "a passed address fails the site check");
    const auto again = address_to_open(*address, site);
    require(again.ok() && *again == *address, "a passed address is not passed again unchanged");
    return 0;
}
