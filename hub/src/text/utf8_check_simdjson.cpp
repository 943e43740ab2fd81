// The check of builds that have simdjson: whole blocks at vector speed.
#include <simdjson.h>

#include "text/utf8.hpp"

namespace hub::text {

bool is_utf8(std::string_view text) { return simdjson::validate_utf8(text.data(), text.size()); }

}  // namespace hub::text
