// The check of builds without simdjson (the Windows build).

#include "text/utf8.hpp"
#include "text/utf8_portable.hpp"

namespace hub::text {

bool is_utf8(std::string_view text) { return is_utf8_portable(text); }

}  // namespace hub::text
