#pragma once
// UTF-8 to code points and back, for the web address parser, which works on code points.

#include <string>
#include <string_view>

namespace hub::web {

// Every malformed sequence becomes one U+FFFD, the way browsers decode: a truncated sequence is one
// replacement, and the byte that broke it is read again as the start of the next.
std::u32string decode_utf8(std::string_view bytes);

void append_utf8(std::string& out, char32_t code_point);

std::string encode_utf8(std::u32string_view code_points);

}  // namespace hub::web
