#pragma once
// The native half of the browser sign-in: a port on the loopback interface, and the wait until the
// browser comes back to it with a code or an error.

#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string_view>

#include "core/result.hpp"
#include "platform/sockets.hpp"
#include "sign_in_listener/callback.hpp"

namespace hub::sign_in_listener {

using namespace std::chrono_literals;

inline constexpr std::string_view timed_out_text = "Sign-in timed out. Nothing was changed.";
// The wait was told to stop because the Hub is closing; nobody is left to read it.
inline constexpr std::string_view stopped_text = "the sign-in task failed: the Hub is closing";

// Bytes of the request line read at most; a longer line is cut there and used as it is.
inline constexpr std::size_t request_line_limit = 8192;

struct WaitLimits {
    std::chrono::milliseconds overall = 300s;  // from the start of the wait
    std::chrono::milliseconds pause = 120ms;   // between accept attempts while nobody connects
    std::chrono::milliseconds read = 5s;       // per read of a connection
};

struct BoundListener {
    platform::TcpListener listener;
    std::uint16_t port;
};

// A non-blocking listener on 127.0.0.1 and a port the system chose. Fails with "Could not listen: ",
// "Could not read the port: " or "Could not set the listener: " and the system's text.
Result<BoundListener> bind_loopback_listener();

// Waits until a request carries a code or an error, answers it with the page and gives what it carried.
// Any other connection (a probe, a second tab, an icon request, a browser's spare pre-connection, one that
// stays silent past the read time-out or sends what is not UTF-8) gets the "Sign-in stopped" page and the
// wait goes on. Fails with timed_out_text once the overall time has passed, with stopped_text when `stop`
// is requested, or with "Could not accept: " / "Could not read: " and the system's text. The listener is
// closed whenever this returns. The commands always use the default limits.
Result<Callback> wait_for_callback(platform::TcpListener listener, std::stop_token stop = {},
                                   const WaitLimits& limits = {});

}  // namespace hub::sign_in_listener
