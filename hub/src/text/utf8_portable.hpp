#pragma once
// The UTF-8 check without vector instructions: is_utf8 of the builds without simdjson (the Windows build).
// Every build has it, so that the two checks are tested against each other.

#include <string_view>

namespace hub::text {

// The same answer as is_utf8: eight ASCII bytes at a time, the rest decoded.
bool is_utf8_portable(std::string_view text);

}  // namespace hub::text
