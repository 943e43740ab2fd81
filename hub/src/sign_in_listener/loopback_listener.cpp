#include "sign_in_listener/loopback_listener.hpp"

#include <array>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "sign_in_listener/callback_page.hpp"
#include "sign_in_listener/callback_request.hpp"
#include "text/utf8.hpp"

namespace hub::sign_in_listener {

namespace {

using Clock = std::chrono::steady_clock;

Error failed(std::string_view prefix, const std::string& error) { return fail(std::string(prefix) + error); }

// Sleeps for `pause`, or less when `stop` is requested meanwhile. Whether it was.
bool stopped_during(std::stop_token stop, std::chrono::milliseconds pause) {
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    woken.wait_for(lock, stop, pause, [] { return false; });
    return stop.stop_requested();
}

// The request's first line, up to and including its line feed, and never more than request_line_limit
// bytes. A connection closed before any byte gives an empty line.
Result<std::string> read_request_line(platform::TcpConnection& connection) {
    std::string line;
    std::array<char, request_line_limit> buffer;
    while (line.size() < request_line_limit) {
        HUB_TRY_DECLARE(got, connection.read(buffer.data(), request_line_limit - line.size()));
        if (got == 0) break;
        const std::string_view chunk(buffer.data(), got);
        const std::size_t end = chunk.find('\n');
        line.append(chunk.substr(0, end == std::string_view::npos ? got : end + 1));
        if (end != std::string_view::npos) break;
    }
    return line;
}

// What one connection brought: the Callback that ends the wait, or nothing when the wait goes on.
// FIXME: one connection is read at a time, so one that stays silent (a browser's spare pre-connection)
// holds back the browser's real request behind it for up to the read time-out.
Result<std::optional<Callback>> serve(platform::TcpConnection connection, const WaitLimits& limits) {
    // Accepted connections may start out non-blocking, as their listener is. If either setting fails,
    // the read still ends: at once with "would block", or when the browser closes.
    (void)connection.set_blocking();
    (void)connection.set_read_timeout(limits.read);
    Result<platform::TcpConnection> reading = connection.duplicate();
    if (!reading) return failed("Could not read: ", reading.error());

    // A request that cannot be read (silent past the time-out, reset, not UTF-8) is a stray: anything on
    // this machine may connect, and only a request that carries a code or an error ends the sign-in.
    const Result<std::string> line = read_request_line(*reading);
    const Callback callback = line && text::is_utf8(*line) ? parse_callback_request(*line) : Callback{};
    if (!callback.code && !callback.error) {
        write_callback_page(std::move(connection), SignedIn::No);
        return std::optional<Callback>();
    }
    write_callback_page(std::move(connection), callback.code ? SignedIn::Yes : SignedIn::No);
    return std::optional<Callback>(callback);
}

}  // namespace

Result<BoundListener> bind_loopback_listener() {
    Result<platform::TcpListener> bound = platform::TcpListener::bind_loopback();
    if (!bound) return failed("Could not listen: ", bound.error());
    const Result<std::uint16_t> port = bound->local_port();
    if (!port) return failed("Could not read the port: ", port.error());
    if (const Result<void> set = bound->set_nonblocking(); !set)
        return failed("Could not set the listener: ", set.error());
    return BoundListener{std::move(bound).value(), port.value()};
}

Result<Callback> wait_for_callback(platform::TcpListener listener, std::stop_token stop, const WaitLimits& limits) {
    // The deadline is looked at between connections only: one being read is served to its end.
    const Clock::time_point deadline = Clock::now() + limits.overall;
    for (;;) {
        if (stop.stop_requested()) return fail(std::string(stopped_text));
        if (Clock::now() >= deadline) return fail(std::string(timed_out_text));
        Result<std::optional<platform::TcpConnection>> accepted = listener.accept();
        if (!accepted) return failed("Could not accept: ", accepted.error());
        if (!accepted->has_value()) {
            if (stopped_during(stop, limits.pause)) return fail(std::string(stopped_text));
            continue;
        }
        HUB_TRY_DECLARE(served, serve(std::move(**accepted), limits));
        if (served) return *served;
    }
}

}  // namespace hub::sign_in_listener
