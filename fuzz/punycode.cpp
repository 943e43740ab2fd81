// Punycode both ways: any label of code points encodes to a text that decodes to it, and any text that
// decodes encodes again to a text that decodes the same.

#include "web/punycode.hpp"

#include <string>

#include "fuzz_check.hpp"

using namespace hub::web;
using hub::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1) {
        // Code points from three bytes each, any value up to U+10FFFF but the surrogates, as labels decoded
        // from text hold.
        std::u32string label;
        for (std::size_t at = 1; at + 3 <= size; at += 3) {
            const auto code_point =
                static_cast<char32_t>((data[at] << 16 | data[at + 1] << 8 | data[at + 2]) % 0x110000);
            if (code_point < 0xD800 || code_point > 0xDFFF) label.push_back(code_point);
        }
        const auto encoded = punycode_encode(label);
        if (!encoded) return 0;
        for (const char c : *encoded) require(static_cast<unsigned char>(c) < 0x80, "an encoding is not ASCII");
        const auto decoded = punycode_decode(*encoded);
        require(decoded.has_value(), "an encoded label does not decode");
        require(*decoded == label, "an encoded label decodes as another");
        return 0;
    }
    const auto decoded = punycode_decode(hub::fuzz::as_text(data + 1, size - 1));
    if (!decoded) return 0;
    for (const char32_t c : *decoded) require(c <= 0x10FFFF, "a code point past U+10FFFF decoded");
    const auto encoded = punycode_encode(*decoded);
    require(encoded.has_value(), "a decoded label does not encode");
    const auto again = punycode_decode(*encoded);
    require(again.has_value() && *again == *decoded, "a decoded label does not come back");
    return 0;
}
