// The UTF-8 check without vector instructions: eight ASCII bytes at a time, the rest decoded.
#include <cstdint>
#include <cstring>

#include "text/utf8.hpp"
#include "text/utf8_portable.hpp"

namespace hub::text {

bool is_utf8_portable(std::string_view text) {
    constexpr std::uint64_t high_bits = 0x8080808080808080u;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text.size() - at >= 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + at, sizeof word);
            if ((word & high_bits) == 0) {
                at += 8;
                continue;
            }
        }
        const Decoded decoded = decode_at(text, at);
        if (!decoded.well_formed) return false;
        at += decoded.length;
    }
    return true;
}

}  // namespace hub::text
