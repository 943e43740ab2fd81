#pragma once
// Unpredictable bytes from the system's own source (getrandom on Linux, BCryptGenRandom on Windows), for
// values that must not be guessable from earlier ones. Failures as platform.hpp says.

#include <span>

#include "core/result.hpp"

namespace hub::platform {

// Fills every byte of `bytes`.
Result<void> fill_random(std::span<unsigned char> bytes);

}  // namespace hub::platform
