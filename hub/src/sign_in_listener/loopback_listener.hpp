#pragma once
// The native half of the browser sign-in: a port on the loopback interface, and the wait until the
// browser comes back to it with a code or an error.

#include <chrono>
#include <cstddef>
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
    std::chrono::milliseconds pause = 120ms;   // the longest wait between looks at the stop request
    std::chrono::milliseconds line = 5s;       // for a connection's whole request line, from when it is taken
    std::size_t connections = 64;              // open at once; one more closes the oldest
};

struct BoundListener {
    platform::TcpListener listener;
    std::uint16_t port;
};

// A non-blocking listener on 127.0.0.1 and a port the system chose. Fails with "Could not listen: ",
// "Could not read the port: " or "Could not set the listener: " and the system's text.
Result<BoundListener> bind_loopback_listener();

// Waits until a request carries a code or an error, answers it with the page and gives what it carried.
// Connections are served side by side: anything on this machine may connect, and a slow or silent one
// never holds back another. Any connection that carries neither (a probe, a second tab, an icon request, a
// browser's spare pre-connection, one whose request line is not whole within `line` or is not UTF-8, the
// oldest when more than `connections` are open) gets the "Sign-in stopped" page and the wait goes on.
// Fails with timed_out_text once the overall time has passed and with stopped_text when `stop` is
// requested, both looked at while connections are being read too, or with "Could not accept: " and the
// system's text. The listener and every connection still open are closed whenever this returns. The
// commands always use the default limits.
Result<Callback> wait_for_callback(platform::TcpListener listener, std::stop_token stop = {},
                                   const WaitLimits& limits = {});

}  // namespace hub::sign_in_listener
