#pragma once
// Punycode, the ASCII spelling of one Unicode label (the part after "xn--"). Host names need it only where
// the system's IDNA library refuses a label the web accepts and the label is put together from pieces.

#include <optional>
#include <string>
#include <string_view>

namespace hub::web {

// Nothing when the result would not fit the algorithm's 32-bit arithmetic.
std::optional<std::string> punycode_encode(std::u32string_view label);

// Nothing for text that is not Punycode (bad digits, overflow, code points past U+10FFFF).
std::optional<std::u32string> punycode_decode(std::string_view text);

}  // namespace hub::web
