// winsock2.h before windows.h, which would otherwise bring in the older winsock.h.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <algorithm>
#include <climits>

#include "platform/os_error.hpp"
#include "platform/sockets.hpp"

namespace hub::platform {

namespace {

// Sockets made here: not inherited by the programs the Hub starts. Overlapped, as socket() makes them.
constexpr DWORD socket_flags = WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT;

SOCKET socket_of(const Socket& socket) { return static_cast<SOCKET>(socket.handle()); }

Socket adopt(SOCKET socket) { return Socket(static_cast<SocketHandle>(socket)); }

// Reads the calling thread's last Winsock error, so it has to run before another socket call can
// replace it. In a return statement the error is built before local sockets are destroyed, so
// closing them cannot change it.
Error last_socket_failure() { return os_failure(WSAGetLastError()); }

// Windows Sockets must be started once per process before any other call; it stays started until the
// process ends. https://learn.microsoft.com/windows/win32/api/winsock/nf-winsock-wsastartup
Result<void> start_sockets() {
    // The static initializer runs once, even when several threads arrive together. Its result is
    // kept, so a failed start is reported again to each later caller and not retried.
    static const int started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data);
    }();
    // WSAStartup returns its error code directly; WSAGetLastError cannot be relied on before a
    // successful start.
    if (started != 0) return os_failure(started);
    return {};
}

Result<void> set_nonblocking_mode(const Socket& socket, bool nonblocking) {
    u_long mode = nonblocking ? 1 : 0;
    if (ioctlsocket(socket_of(socket), FIONBIO, &mode) != 0) return last_socket_failure();
    return {};
}

}  // namespace

void Socket::close_handle(SocketHandle handle) { closesocket(static_cast<SOCKET>(handle)); }

Result<void> TcpConnection::set_nonblocking() { return set_nonblocking_mode(socket_, true); }

// Three outcomes: a count of bytes read, 0 once the peer has closed its sending side, and an empty
// optional when nothing has arrived yet. The last needs set_nonblocking first; on a blocking
// socket recv would wait instead.
Result<std::optional<std::size_t>> TcpConnection::read_arrived(char* into, std::size_t size) {
    const int chunk = static_cast<int>(std::min<std::size_t>(size, INT_MAX));
    for (;;) {
        const int got = recv(socket_of(socket_), into, chunk, 0);
        if (got != SOCKET_ERROR) return std::optional<std::size_t>(static_cast<std::size_t>(got));
        const int error = WSAGetLastError();
        if (error == WSAEWOULDBLOCK) return std::optional<std::size_t>();
        if (error != WSAEINTR) return os_failure(error);
    }
}

// May send less than it was given: the caller goes on from the returned count. A full send buffer
// on a nonblocking socket comes back as the error WSAEWOULDBLOCK, not as a count of 0.
Result<std::size_t> TcpConnection::send_some(std::string_view bytes) {
    const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
    for (;;) {
        const int sent = send(socket_of(socket_), bytes.data(), chunk, 0);
        if (sent != SOCKET_ERROR) return static_cast<std::size_t>(sent);
        if (WSAGetLastError() != WSAEINTR) return last_socket_failure();
    }
}

Result<TcpListener> TcpListener::bind_loopback() {
    HUB_TRY(start_sockets());
    const SOCKET raw = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, socket_flags);
    if (raw == INVALID_SOCKET) return last_socket_failure();
    Socket socket = adopt(raw);
    // Without it, another program could bind the same port with SO_REUSEADDR and take the browser's
    // request. https://learn.microsoft.com/windows/win32/winsock/using-so-reuseaddr-and-so-exclusiveaddruse
    const BOOL exclusive = TRUE;
    // Has to come before bind, which is where the option takes effect.
    if (setsockopt(raw, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof exclusive) !=
        0) {
        return last_socket_failure();
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; local_port tells which one it picked.
    address.sin_port = 0;
    if (bind(raw, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return last_socket_failure();
    if (listen(raw, SOMAXCONN) != 0) return last_socket_failure();
    return TcpListener(std::move(socket));
}

Result<std::uint16_t> TcpListener::local_port() const {
    sockaddr_in address{};
    int length = sizeof address;
    if (getsockname(socket_of(socket_), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return last_socket_failure();
    }
    // The port is stored in network byte order: the bytes 0x1F 0x90 become 8080.
    return ntohs(address.sin_port);
}

Result<void> TcpListener::set_nonblocking() { return set_nonblocking_mode(socket_, true); }

// An empty optional means there is no connection to take right now, which is no failure: the
// caller can wait and try again.
Result<std::optional<TcpConnection>> TcpListener::accept() {
    const SOCKET raw = ::accept(socket_of(socket_), nullptr, nullptr);
    if (raw == INVALID_SOCKET) {
        const int error = WSAGetLastError();
        // WSAECONNRESET: the connection was reset before it could be taken.
        if (error == WSAEWOULDBLOCK || error == WSAECONNRESET) return std::optional<TcpConnection>();
        return os_failure(error);
    }
    Socket socket = adopt(raw);
    // An accepted socket takes its listener's attributes; inheritance is cleared again to be sure.
    if (!SetHandleInformation(reinterpret_cast<HANDLE>(raw), HANDLE_FLAG_INHERIT, 0)) return last_os_failure();
    return std::optional<TcpConnection>(TcpConnection(std::move(socket)));
}

Result<std::vector<bool>> wait_for_input(std::span<const SocketHandle> sockets, std::chrono::milliseconds limit) {
    std::vector<WSAPOLLFD> watched;
    watched.reserve(sockets.size());
    for (const SocketHandle socket : sockets) {
        watched.push_back({.fd = static_cast<SOCKET>(socket), .events = POLLRDNORM, .revents = 0});
    }
    // WSAPoll takes a negative timeout as waiting forever, so a limit already past, such as -5 ms,
    // becomes 0 and only checks. Longer limits stop at INT_MAX ms, about 24 days.
    const INT timeout = static_cast<INT>(std::clamp<std::chrono::milliseconds::rep>(limit.count(), 0, INT_MAX));
    std::vector<bool> ready(sockets.size(), false);
    if (WSAPoll(watched.data(), static_cast<ULONG>(watched.size()), timeout) == SOCKET_ERROR) {
        return last_socket_failure();
    }
    for (std::size_t i = 0; i < watched.size(); ++i) {
        // A hang-up or an error counts as ready too, so the caller's next call on that socket
        // meets it instead of waiting on. Flags keep the order of `sockets`; after a timeout all
        // are false.
        ready[i] = (watched[i].revents & (POLLRDNORM | POLLHUP | POLLERR)) != 0;
    }
    return ready;
}

}  // namespace hub::platform
