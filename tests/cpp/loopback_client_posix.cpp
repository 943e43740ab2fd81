#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "loopback_client.hpp"

namespace hub::test {

namespace {

// The connected descriptor, or -1 with errno set.
int connect_to(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // close may overwrite errno, which connection_refused reads after the return.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

}  // namespace

LoopbackClient::LoopbackClient(std::uint16_t port) {
    const int fd = connect_to(port);
    if (fd < 0) throw std::runtime_error("cannot connect to port " + std::to_string(port));
    socket_ = static_cast<std::uintptr_t>(fd);
}

LoopbackClient::~LoopbackClient() { ::close(static_cast<int>(socket_)); }

void LoopbackClient::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed could raise SIGPIPE
        // and end the test process instead of returning an error.
        const ssize_t sent = ::send(static_cast<int>(socket_), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) throw std::runtime_error("send failed");
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

std::string LoopbackClient::receive_all() {
    std::string received;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(static_cast<int>(socket_), buffer, sizeof buffer, 0);
        // Zero is an orderly close, a negative value a reset or other error; both keep what has
        // arrived.
        if (got <= 0) return received;
        received.append(buffer, static_cast<std::size_t>(got));
    }
}

bool connection_refused(std::uint16_t port) {
    const int fd = connect_to(port);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == ECONNREFUSED;
}

}  // namespace hub::test
