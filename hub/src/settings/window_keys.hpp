#pragma once
// Which settings the window may read and write. Everything else, the account token above all, stays native.

#include <string_view>

namespace hub::settings {

bool window_may_read(std::string_view key);
bool window_may_write(std::string_view key);

}  // namespace hub::settings
