/*
 * Wraps IPv4 TCP sockets for a server that listens on the loopback address and multiplexes with
 * poll. A listener is bound to a port the kernel picks, asked for that port, and then accepts
 * connections that are read and written piecemeal. On nonblocking sockets, having nothing to
 * accept or read is an empty optional inside a successful result, so callers can tell it from a
 * failure. wait_for_input tells them which handles are worth trying again.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/os_error.hpp"
#include "platform/sockets.hpp"

namespace hub::platform {

namespace {

int fd_of(const Socket& socket) { return static_cast<int>(socket.handle()); }

Socket adopt(int fd) { return Socket(static_cast<SocketHandle>(fd)); }

// Reads the current flags first because F_SETFL replaces the whole set: writing O_NONBLOCK alone
// would drop the other status flags. The second call is skipped when nothing would change.
Result<void> set_nonblocking_flag(int fd, bool nonblocking) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return last_os_failure();
    const int wanted = nonblocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK;
    if (wanted != flags && ::fcntl(fd, F_SETFL, wanted) < 0) return last_os_failure();
    return {};
}

// Errors accept(2) passes on from a connection that failed before it was taken: Linux asks callers to
// treat them as "nothing waiting" and try again.
bool connection_went_away(int error) {
    switch (error) {
        case ECONNABORTED:
        case EPROTO:
        case ENETDOWN:
        case ENOPROTOOPT:
        case EHOSTDOWN:
        case ENONET:
        case EHOSTUNREACH:
        case EOPNOTSUPP:
        case ENETUNREACH:
            return true;
        default:
            return false;
    }
}

}  // namespace

void Socket::close_handle(SocketHandle handle) {
    // Not retried on EINTR: Linux has released the descriptor whatever close answers.
    ::close(static_cast<int>(handle));
}

Result<void> TcpConnection::set_nonblocking() { return set_nonblocking_flag(fd_of(socket_), true); }

// Three answers to keep apart: a count above 0 is data, 0 for a nonzero size means the peer has
// finished sending, and an empty optional means nothing has arrived yet.
Result<std::optional<std::size_t>> TcpConnection::read_arrived(char* into, std::size_t size) {
    for (;;) {
        const ssize_t got = ::recv(fd_of(socket_), into, size, 0);
        if (got >= 0) return std::optional<std::size_t>(static_cast<std::size_t>(got));
        if (errno == EAGAIN || errno == EWOULDBLOCK) return std::optional<std::size_t>();
        if (errno != EINTR) return last_os_failure();
    }
}

Result<std::size_t> TcpConnection::send_some(std::string_view bytes) {
    for (;;) {
        // MSG_NOSIGNAL: a browser that already closed its end must not end the Hub with SIGPIPE.
        const ssize_t sent = ::send(fd_of(socket_), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        // This can be less than bytes.size(), in which case the caller has to send the rest
        // itself.
        if (sent >= 0) return static_cast<std::size_t>(sent);
        if (errno != EINTR) return last_os_failure();
    }
}

Result<TcpListener> TcpListener::bind_loopback() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return last_os_failure();
    // Wrapped before bind and listen, so the failure returns below leave the descriptor with its
    // owner rather than in a bare int.
    Socket socket = adopt(fd);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return last_os_failure();
    if (::listen(fd, SOMAXCONN) != 0) return last_os_failure();
    return TcpListener(std::move(socket));
}

Result<std::uint16_t> TcpListener::local_port() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd_of(socket_), reinterpret_cast<sockaddr*>(&address), &length) != 0) return last_os_failure();
    // The port is stored in network byte order: the bytes 0x1F 0x90 become 8080 whatever the
    // host's own order.
    return ntohs(address.sin_port);
}

Result<void> TcpListener::set_nonblocking() { return set_nonblocking_flag(fd_of(socket_), true); }

Result<std::optional<TcpConnection>> TcpListener::accept() {
    for (;;) {
        const int fd = ::accept4(fd_of(socket_), nullptr, nullptr, SOCK_CLOEXEC);
        // Linux does not pass the listener's O_NONBLOCK on to the accepted socket, so a connection
        // needs its own set_nonblocking call.
        if (fd >= 0) return std::optional<TcpConnection>(TcpConnection(adopt(fd)));
        const int error = errno;
        if (error == EINTR) continue;
        if (error == EAGAIN || error == EWOULDBLOCK || connection_went_away(error)) {
            return std::optional<TcpConnection>();
        }
        return os_failure(error);
    }
}

Result<std::vector<bool>> wait_for_input(std::span<const SocketHandle> sockets, std::chrono::milliseconds limit) {
    std::vector<pollfd> watched;
    watched.reserve(sockets.size());
    for (const SocketHandle socket : sockets)
        watched.push_back({.fd = static_cast<int>(socket), .events = POLLIN, .revents = 0});
    // poll takes a negative timeout as "wait forever", so a limit already past, say -5 ms, becomes
    // 0 and just checks. The upper bound keeps a long limit from overflowing int.
    const int timeout = static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(limit.count(), 0, INT_MAX));
    std::vector<bool> ready(sockets.size(), false);
    if (::poll(watched.data(), watched.size(), timeout) < 0) {
        // A signal ends the wait early with nothing marked ready, so an all-false answer does not
        // prove that the limit has passed.
        if (errno == EINTR) return ready;
        return last_os_failure();
    }
    for (std::size_t i = 0; i < watched.size(); ++i) {
        // A hangup or error counts as ready too, so that the caller's next read meets it instead
        // of waiting on. Entry i answers for sockets[i].
        ready[i] = (watched[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    }
    return ready;
}

}  // namespace hub::platform
