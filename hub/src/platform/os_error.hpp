#pragma once
// The system's description of a failure, in the one form the person sees: "<message> (os error N)".

#include <string>

#include "core/result.hpp"

namespace hub::platform {

// errno on POSIX, GetLastError() on Windows.
int last_os_error();

std::string os_error_message(int code);

inline std::string last_os_error_message() { return os_error_message(last_os_error()); }

// The failure a platform function answers when a system call refused.
inline Error os_failure(int code) { return fail(os_error_message(code)); }
inline Error last_os_failure() { return os_failure(last_os_error()); }

}  // namespace hub::platform
