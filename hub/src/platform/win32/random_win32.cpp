// windows.h comes first: the other two build on its types.
// clang-format off
#include <windows.h>
#include <bcrypt.h>
#include <winternl.h>
// clang-format on

#include <algorithm>

#include "platform/os_error.hpp"
#include "platform/random.hpp"

namespace hub::platform {

Result<void> fill_random(std::span<unsigned char> bytes) {
    // The system's preferred generator, without opening an algorithm provider of our own.
    // https://learn.microsoft.com/windows/win32/api/bcrypt/nf-bcrypt-bcryptgenrandom
    while (!bytes.empty()) {
        const auto chunk = static_cast<ULONG>(std::min<std::size_t>(bytes.size(), 1u << 30));
        const NTSTATUS status = BCryptGenRandom(nullptr, bytes.data(), chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        // An NTSTATUS, not a Win32 error code: the system has a message for it all the same.
        if (status < 0) return os_failure(static_cast<int>(RtlNtStatusToDosError(status)));
        bytes = bytes.subspan(chunk);
    }
    return {};
}

}  // namespace hub::platform
