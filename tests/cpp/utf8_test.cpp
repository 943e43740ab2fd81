#include "text/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

#include "text/utf8_portable.hpp"

namespace hub::text {
namespace {

TEST(Utf8, IsUtf8RefusesEveryIllFormedSequence) {
    struct Case {
        std::string name;
        std::string bytes;
        bool valid;
    };
    const std::string ascii(40, 'a');  // long enough for the eight-byte steps of the plain check
    const Case cases[] = {
        {"empty", "", true},
        {"ascii", ascii, true},
        {"every length", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"stray continuation byte", "\x80", false},
        {"overlong two bytes", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"truncated at the end", ascii + "\xE2\x82", false},
        {"bad byte after whole steps", ascii + "\xFF" + ascii, false},
        {"lead byte without continuation", "\xC3(", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_utf8(c.bytes), c.valid);
        EXPECT_EQ(is_utf8_portable(c.bytes), c.valid);  // the Windows build's check, which every build has
    }
}

TEST(Utf8, DecodingReplacesEachIllFormedSequenceOnce) {
    // A truncated sequence is one replacement; the byte that broke it starts the next character.
    EXPECT_EQ(decode_utf8("a\xE2\x82(\xFF\xF0\x9F\x98\x80"), U"a\uFFFD(\uFFFD\U0001F600");
    EXPECT_EQ(encode_utf8(U"a\u00E9\u20AC\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(Utf8, TrimsUnicodeWhiteSpaceAtBothEnds) {
    struct Case {
        std::string text;
        std::string trimmed;
    };
    const Case cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"\xC2\xA0\xE3\x80\x80 a b \xE2\x80\xA8\xC2\x85", "a b"},  // NBSP, ideographic space, line separator, NEL
        {"\xE2\x80\x8B"
         "a",
         "\xE2\x80\x8B"
         "a"},               // a zero-width space is not white space
        {"a\xC2", "a\xC2"},  // a truncated end is left as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(trim_white_space(c.text), c.trimmed);
        EXPECT_EQ(is_blank(c.text), c.trimmed.empty());
    }
}

}  // namespace
}  // namespace hub::text
