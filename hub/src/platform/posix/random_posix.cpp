#include <sys/random.h>

#include <cerrno>

#include "platform/os_error.hpp"
#include "platform/random.hpp"

namespace hub::platform {

Result<void> fill_random(std::span<unsigned char> bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // The kernel's random source; it blocks only until it has been seeded once after boot.
        const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return last_os_failure();
        }
        filled += static_cast<std::size_t>(got);
    }
    return {};
}

}  // namespace hub::platform
