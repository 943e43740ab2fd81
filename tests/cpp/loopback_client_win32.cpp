// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <stdexcept>

#include "loopback_client.hpp"

namespace hub::test {

namespace {

// The connected socket, or INVALID_SOCKET with the error in WSAGetLastError().
SOCKET connect_to(std::uint16_t port) {
    // Winsock must be started before other socket calls. The static initializer runs once per
    // process, even when several threads connect, and later calls reuse its result, a failure
    // included.
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) return INVALID_SOCKET;
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return INVALID_SOCKET;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // closesocket may replace the last error, which connection_refused reads after the return.
        const int error = WSAGetLastError();
        closesocket(s);
        WSASetLastError(error);
        return INVALID_SOCKET;
    }
    return s;
}

}  // namespace

LoopbackClient::LoopbackClient(std::uint16_t port) {
    const SOCKET s = connect_to(port);
    // A constructor that throws never gets its destructor run, so the unset socket_ is not closed.
    if (s == INVALID_SOCKET) throw std::runtime_error("cannot connect to port " + std::to_string(port));
    socket_ = static_cast<std::uintptr_t>(s);
}

LoopbackClient::~LoopbackClient() { closesocket(static_cast<SOCKET>(socket_)); }

void LoopbackClient::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // A send may take fewer bytes than offered: if 4 of 10 are accepted, the next turn offers
        // the remaining 6.
        const int sent = ::send(static_cast<SOCKET>(socket_), bytes.data(), static_cast<int>(bytes.size()), 0);
        if (sent == SOCKET_ERROR) throw std::runtime_error("send failed");
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

std::string LoopbackClient::receive_all() {
    std::string received;
    char buffer[4096];
    for (;;) {
        const int got = recv(static_cast<SOCKET>(socket_), buffer, sizeof buffer, 0);
        // 0 is an orderly close and SOCKET_ERROR (-1) a reset or other failure; either way the
        // bytes gathered so far are returned.
        if (got <= 0) return received;
        received.append(buffer, static_cast<std::size_t>(got));
    }
}

bool connection_refused(std::uint16_t port) {
    const SOCKET s = connect_to(port);
    if (s != INVALID_SOCKET) {
        closesocket(s);
        return false;
    }
    // A connection that fails for another reason also answers false.
    return WSAGetLastError() == WSAECONNREFUSED;
}

}  // namespace hub::test
