#pragma once
// Percent-decoding, as web addresses and the page's own request paths need it.

#include <string>
#include <string_view>

namespace hub::text {

// "%XX" with two hexadecimal digits becomes that byte; any other '%' stays as it is. The result is bytes:
// whatever they spell need not be UTF-8.
std::string percent_decode(std::string_view text);

}  // namespace hub::text
