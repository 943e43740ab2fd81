#include "sign_in_listener/loopback_listener.hpp"

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "sign_in_listener/callback_page.hpp"
#include "sign_in_listener/callback_request.hpp"
#include "text/utf8.hpp"

namespace hub::sign_in_listener {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

Error failed(std::string_view prefix, const std::string& error) { return fail(std::string(prefix) + error); }

// One open connection and what it has sent of its request line so far.
struct Visitor {
    platform::TcpConnection connection;
    std::string line{};
    Clock::time_point line_due{};  // the whole line must be there by then
};

enum class Line { Coming, Whole, Unreadable };

// Takes what has arrived on the visitor's connection. The line is whole at its line feed, at
// request_line_limit bytes (cut there) or when the other end closed (a connection closed before any byte
// gives an empty line); unreadable when the connection failed (reset).
Line read_arrived(Visitor& visitor) {
    std::array<char, request_line_limit> buffer;
    while (visitor.line.size() < request_line_limit) {
        const Result<std::optional<std::size_t>> got =
            visitor.connection.read_arrived(buffer.data(), request_line_limit - visitor.line.size());
        if (!got) return Line::Unreadable;
        if (!got->has_value()) return Line::Coming;
        if (**got == 0) return Line::Whole;
        const std::string_view chunk(buffer.data(), **got);
        const std::size_t end = chunk.find('\n');
        visitor.line.append(chunk.substr(0, end == std::string_view::npos ? chunk.size() : end + 1));
        if (end != std::string_view::npos) return Line::Whole;
    }
    return Line::Whole;
}

// The connections being read, oldest first. Every one still open when the wait ends gets the "Sign-in
// stopped" page.
class Visitors {
public:
    Visitors() = default;
    Visitors(const Visitors&) = delete;
    Visitors& operator=(const Visitors&) = delete;
    ~Visitors() {
        while (!open_.empty()) turn_away_oldest();
    }

    // Takes every connection waiting on the listener, up to `limits.connections` in one go so that a flood
    // of them cannot keep the wait from reading. Beyond that many open, the oldest is turned away: a new
    // connection is always read, so whoever opens many cannot keep the browser's from being taken.
    Result<void> take_waiting(platform::TcpListener& listener, const WaitLimits& limits) {
        for (std::size_t taken = 0; taken < limits.connections; ++taken) {
            Result<std::optional<platform::TcpConnection>> accepted = listener.accept();
            if (!accepted) return failed("Could not accept: ", accepted.error());
            if (!accepted->has_value()) return {};
            platform::TcpConnection connection = std::move(**accepted);
            // Reading one that might wait would hold every other connection, the deadline and the stop.
            if (!connection.set_nonblocking()) {
                write_callback_page(std::move(connection), SignedIn::No);
                continue;
            }
            if (open_.size() >= std::max<std::size_t>(limits.connections, 1)) turn_away_oldest();
            open_.push_back({.connection = std::move(connection), .line_due = Clock::now() + limits.line});
        }
        return {};
    }

    // The handles to wait on: the listener's first, then each connection's in order.
    std::vector<platform::SocketHandle> handles(const platform::TcpListener& listener) const {
        std::vector<platform::SocketHandle> handles{listener.handle()};
        for (const Visitor& visitor : open_) handles.push_back(visitor.connection.handle());
        return handles;
    }

    // When the earliest request line is due; `later` when none is.
    Clock::time_point next_due(Clock::time_point later) const {
        for (const Visitor& visitor : open_) later = std::min(later, visitor.line_due);
        return later;
    }

    // Reads the connections `ready` marks (it has one entry per connection, in order). A whole line that
    // carries a code or an error is answered and ends the wait; any other whole or unreadable line, and a
    // line past its time, gets the "Sign-in stopped" page.
    std::optional<Callback> serve(const std::vector<bool>& ready, Clock::time_point now) {
        std::optional<Callback> ending;
        std::deque<Visitor> still_open;
        for (std::size_t i = 0; i < open_.size(); ++i) {
            Visitor& visitor = open_[i];
            const Line line = ready[i] ? read_arrived(visitor) : Line::Coming;
            if (ending || (line == Line::Coming && now < visitor.line_due)) {
                still_open.push_back(std::move(visitor));
                continue;
            }
            const Callback callback =
                line == Line::Whole && text::is_utf8(visitor.line) ? parse_callback_request(visitor.line) : Callback{};
            if (callback.code || callback.error) {
                write_callback_page(std::move(visitor.connection), callback.code ? SignedIn::Yes : SignedIn::No);
                ending = callback;
            } else {
                write_callback_page(std::move(visitor.connection), SignedIn::No);
            }
        }
        open_ = std::move(still_open);
        return ending;
    }

private:
    void turn_away_oldest() {
        write_callback_page(std::move(open_.front().connection), SignedIn::No);
        open_.pop_front();
    }

    std::deque<Visitor> open_;
};

milliseconds until(Clock::time_point then, Clock::time_point now) {
    return std::chrono::ceil<milliseconds>(std::max(then - now, Clock::duration::zero()));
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
    const Clock::time_point deadline = Clock::now() + limits.overall;
    Visitors visitors;
    for (;;) {
        if (stop.stop_requested()) return fail(std::string(stopped_text));
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return fail(std::string(timed_out_text));
        // Woken by the listener or a connection, or at the next time something is due: the deadline, a
        // request line's time, and at least every pause for the stop request.
        const Clock::time_point wake = visitors.next_due(std::min(deadline, now + limits.pause));
        const std::vector<platform::SocketHandle> handles = visitors.handles(listener);
        const Result<std::vector<bool>> ready = platform::wait_for_input(handles, until(wake, now));
        if (!ready) return failed("Could not accept: ", ready.error());
        const std::vector<bool> connections_ready(ready->begin() + 1, ready->end());
        if (std::optional<Callback> callback = visitors.serve(connections_ready, Clock::now())) return *callback;
        if (ready->front()) HUB_TRY(visitors.take_waiting(listener, limits));
    }
}

}  // namespace hub::sign_in_listener
