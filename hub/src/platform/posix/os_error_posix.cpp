#include <cerrno>
#include <cstring>

#include "platform/os_error.hpp"

namespace hub::platform {

int last_os_error() { return errno; }

std::string os_error_message(int code) {
    char buffer[256];
    // GNU strerror_r may return a static string instead of filling the buffer.
    const char* message = strerror_r(code, buffer, sizeof buffer);
    return std::string(message) + " (os error " + std::to_string(code) + ")";
}

}  // namespace hub::platform
