/*
 * Checks siphash13 against fixed 64-bit results, one table row per input shape. The inputs vary
 * the length around the eight-byte words the hash consumes, since leftover bytes and the length go
 * into a separate last word.
 */
#include "recent/siphash.hpp"

#include <gtest/gtest.h>

#include <string>

namespace hub::recent {
namespace {

// An independent reference: CPython 3.11 hashes bytes with SipHash-1-3, and under PYTHONHASHSEED=0 its key
// is all zeros. Each value is `hash(b"...") & (2**64 - 1)` (python3, PYTHONHASHSEED=0).
TEST(SipHash13, MatchesTheReferenceValues) {
    // 256 bytes is the first length whose low byte wraps to 0, and SipHash mixes in only that low
    // byte.
    std::string every_byte;
    for (int b = 0; b < 256; ++b) every_byte.push_back(static_cast<char>(b));
    struct Case {
        const char* name;
        std::string bytes;
        std::uint64_t hash;
    };
    // The zero byte needs the counted constructor, as a literal would end at it. \377 is octal
    // because a hex escape would swallow the C that follows.
    const Case cases[] = {
        {"one byte", "a", 0x407448d2b89b1813ULL},
        {"two bytes", "ab", 0x555508cbc6add439ULL},
        {"three bytes", "abc", 0xc03bc3a0042630f2ULL},
        {"seven bytes, the longest tail", "abcdefg", 0x6db12aae9070f506ULL},
        {"one whole word", "abcdefgh", 0x3f7b849c0b8e35eaULL},
        {"a word and one byte", "abcdefghi", 0xf89b34a3d11eb6e5ULL},
        {"two words", "0123456789abcdef", 0x1d42b30f7e060c24ULL},
        {"two words and one byte", "0123456789abcdefg", 0x3323a4f8b8d9776bULL},
        {"a zero byte", std::string(1, '\0'), 0x68a914128e01e473ULL},
        {"high bytes", std::string(8, '\xff'), 0x2f205be2fec8e38dULL},
        {"length past 255", every_byte, 0x31ae646afba70308ULL},
        {"UTF-8", "\u00dcber-\u65e5\u672c", 0xdd5fb3d59c1a9540ULL},
        {"a slug, 0xFF and a path", "ivra\xff/home/ana/Letters/offer.uvir", 0x7a0b208844bacd9dULL},
        {"a Windows path", "wendal\377C:\\\\Docs\\\\a.pdf", 0x903bc68d575c2df5ULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(siphash13(c.bytes), c.hash);
    }
}

}  // namespace
}  // namespace hub::recent
