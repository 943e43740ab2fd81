#pragma once
// The system's handler for web addresses, which opens them in the person's default browser.
// Failures as platform.hpp says.

#include <string_view>

#include "core/result.hpp"

namespace hub::platform {

// Starts the handler with the address as its argument (xdg-open found on PATH; rundll32.exe with
// url.dll,FileProtocolHandler on Windows) and waits for nothing. Fails when the handler could not be
// started.
Result<void> start_url_handler(std::string_view address);

}  // namespace hub::platform
