#pragma once
// Writing a whole buffer to an open descriptor, for the POSIX file layers.

#include <string_view>

#include "core/result.hpp"

namespace hub::platform::posix {

// Writes every byte, going on after short writes and interrupting signals; the failure is the system's.
Result<void> write_all(int fd, std::string_view bytes);

}  // namespace hub::platform::posix
