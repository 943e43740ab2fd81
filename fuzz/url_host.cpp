// The host parser: a host it accepts is written in a form that it accepts again as the same host.

#include "web/url_host.hpp"

#include "fuzz_check.hpp"
#include "text/utf8.hpp"

using namespace hub::web;
using hub::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool opaque = data[0] & 1;
    const std::u32string input = hub::text::decode_utf8(hub::fuzz::as_text(data + 1, size - 1));
    if (input.empty() && !opaque) return 0;
    const auto host = parse_host(input, opaque);
    if (!host) return 0;
    for (const char c : *host) require(static_cast<unsigned char>(c) < 0x80, "a host is written with non-ASCII");
    if (host->empty()) return 0;
    const auto again = parse_host(hub::text::decode_utf8(*host), opaque);
    require(again.has_value(), "a written host does not parse");
    require(*again == *host, "a written host parses as another");
    return 0;
}
