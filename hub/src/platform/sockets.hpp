#pragma once
// TCP on the loopback interface, as the browser sign-in needs it: a listener on 127.0.0.1 that is polled
// without waiting, and the connections it takes. BSD sockets (platform/posix/sockets_posix.cpp) or Windows
// Sockets (platform/win32/sockets_win32.cpp), with what the two share in platform/sockets.cpp. Failures as platform.hpp
// says. Every socket is closed on exec (not inherited): the Hub starts other programs, which must not keep a sign-in
// port open.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.hpp"

namespace hub::platform {

// The system's socket handle: a descriptor on POSIX, a SOCKET on Windows.
using SocketHandle = std::uintptr_t;

// One owner of one open socket; closing it (or destroying it) releases the handle.
class Socket {
public:
    Socket() = default;
    explicit Socket(SocketHandle handle) : handle_(handle) {}
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() { close(); }

    bool is_open() const { return handle_ != no_socket; }
    SocketHandle handle() const { return handle_; }
    void close();

    static constexpr SocketHandle no_socket = ~SocketHandle{0};

private:
    // The system's own close of an open handle.
    static void close_handle(SocketHandle handle);

    SocketHandle handle_ = no_socket;
};

// An accepted connection.
class TcpConnection {
public:
    explicit TcpConnection(Socket socket) : socket_(std::move(socket)) {}

    // Reads and writes never wait from then on (an accepted connection may start out either way).
    Result<void> set_nonblocking();
    // The bytes that have arrived, up to `size` of them, without waiting: nothing when none are there yet,
    // 0 once the other end has closed. An interrupted read is retried.
    Result<std::optional<std::size_t>> read_arrived(char* into, std::size_t size);
    // Writes every byte, repeating partial writes. A connection the other end closed fails; it never
    // raises a signal. On a non-blocking connection, bytes the other end is not taking fail ("would
    // block") instead of waiting.
    Result<void> write_all(std::string_view bytes);
    SocketHandle handle() const { return socket_.handle(); }
    void close() { socket_.close(); }

private:
    // Sends some of the bytes, at least one, retrying an interrupted send; answers how many went.
    Result<std::size_t> send_some(std::string_view bytes);

    Socket socket_;
};

// A listening socket.
class TcpListener {
public:
    // Bound to 127.0.0.1 on a port the system chooses, and listening.
    static Result<TcpListener> bind_loopback();

    Result<std::uint16_t> local_port() const;
    // Accepting never waits from then on.
    Result<void> set_nonblocking();
    // The next waiting connection; nothing when none is waiting on a non-blocking listener, or when one
    // went away before it could be taken.
    Result<std::optional<TcpConnection>> accept();
    void close() { socket_.close(); }
    bool is_open() const { return socket_.is_open(); }
    SocketHandle handle() const { return socket_.handle(); }

private:
    explicit TcpListener(Socket socket) : socket_(std::move(socket)) {}
    Socket socket_;
};

// Waits at most `limit` until one of `sockets` has input: a connection to take on a listener; bytes, the
// other end's close or a reset on a connection. Answers, in the same order, which have. A wait that a
// signal interrupted answers that none has.
Result<std::vector<bool>> wait_for_input(std::span<const SocketHandle> sockets, std::chrono::milliseconds limit);

}  // namespace hub::platform
