// The URL parser, alone and against a base: an address it reads is written back (href) as a text that it
// reads again as the same address, and that text is ASCII.

#include "web/url.hpp"

#include "fuzz_check.hpp"

using namespace hub::web;
using hub::fuzz::require;

namespace {

bool is_ascii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

void check_round_trip(const Url& url) {
    const std::string href = url.href();
    require(is_ascii(href), "a written address is not ASCII");
    const auto again = parse_url(href);
    require(again.has_value(), "a written address does not parse");
    require(again->href() == href, "a written address parses as another");
    // The views scripts see are what the record holds.
    require(again->protocol() == url.protocol() && again->host() == url.host() && again->pathname() == url.pathname() &&
                again->search() == url.search() && again->hash() == url.hash(),
            "a written address's parts differ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = hub::fuzz::as_text(data, size);
    if (const auto url = parse_url(text)) check_round_trip(*url);

    const auto [base_text, input] = hub::fuzz::two_parts(text);
    if (const auto base = parse_url(base_text)) {
        if (const auto url = parse_url(input, &*base)) {
            check_round_trip(*url);
            const auto by_text = parse_url(input, base_text);
            require(by_text.has_value() && by_text->href() == url->href(), "a base as text reads otherwise");
        }
    }
    return 0;
}
