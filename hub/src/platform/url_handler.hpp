#pragma once
// The system's handler for web addresses, which opens them in the person's default browser.

#include <optional>
#include <string_view>

namespace hub::platform {

// Starts the handler with the address as its argument (xdg-open found on PATH; rundll32.exe with
// url.dll,FileProtocolHandler on Windows) and waits for nothing. Answers the system's error code when the
// handler could not be started, nothing once it was.
std::optional<int> start_url_handler(std::string_view address);

}  // namespace hub::platform
