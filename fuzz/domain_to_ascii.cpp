// The domain-to-ASCII step: what it answers is ASCII without upper case, and taking it again changes nothing.

#include "fuzz_check.hpp"
#include "text/utf8.hpp"
#include "web/domain.hpp"

using namespace hub::web;
using hub::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u32string domain = hub::text::decode_utf8(hub::fuzz::as_text(data, size));
    const auto ascii = domain_to_ascii(domain);
    if (!ascii) return 0;
    require(!ascii->empty(), "an empty domain answered");
    for (const char c : *ascii) {
        require(static_cast<unsigned char>(c) < 0x80 && !(c >= 'A' && c <= 'Z'),
                "a domain answered not lower-case ASCII");
    }
    const auto again = domain_to_ascii(hub::text::decode_utf8(*ascii));
    require(again.has_value(), "an answered domain is refused");
    require(*again == *ascii, "an answered domain changes when taken again");
    return 0;
}
