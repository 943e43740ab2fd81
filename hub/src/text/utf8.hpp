#pragma once
// UTF-8 text: decoding it a character at a time, checking it, building it from code points, and Unicode
// white space. Plain functions over bytes; every part of the Hub that reads text uses these.

#include <cstddef>
#include <string>
#include <string_view>

namespace hub::text {

inline constexpr char32_t replacement_character = 0xFFFD;

struct Decoded {
    char32_t code_point;  // U+FFFD for an ill-formed sequence
    // The bytes taken: a well-formed sequence whole; of an ill-formed one, its lead byte and the
    // continuation bytes that fit it, so that the byte that broke it is read again as the start of the next.
    std::size_t length;
    bool well_formed;
};

// The character that starts at `at`, which must be inside the text. Overlong forms, surrogates and code
// points past U+10FFFF are ill-formed.
Decoded decode_at(std::string_view text, std::size_t at);

// Whether the whole text is well-formed UTF-8. It runs on every block of the recent-documents logs, so the
// build gives it the fastest check it has.
bool is_utf8(std::string_view text);

// Every ill-formed sequence (as decode_at takes it) becomes one U+FFFD, the way browsers decode.
std::u32string decode_utf8(std::string_view bytes);

void append_utf8(std::string& out, char32_t code_point);

std::string encode_utf8(std::u32string_view code_points);

// Unicode's White_Space property.
bool is_white_space(char32_t code_point);

// Whether the text holds nothing but white space (an empty text does too).
bool is_blank(std::string_view text);

// The text without the white space at either end.
std::string_view trim_white_space(std::string_view text);

}  // namespace hub::text
