#pragma once
// The other end of the sign-in port in tests: a plain TCP client on 127.0.0.1, as a browser or a stray
// program would connect. One implementation per system (loopback_client_posix.cpp, loopback_client_win32.cpp).

#include <cstdint>
#include <string>
#include <string_view>

namespace hub::test {

class LoopbackClient {
public:
    // Throws std::runtime_error when the connection fails.
    explicit LoopbackClient(std::uint16_t port);
    ~LoopbackClient();
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

    void send(std::string_view bytes);
    // Everything the other end sends until it closes (or resets) the connection.
    std::string receive_all();

private:
    std::uintptr_t socket_;
};

// Whether 127.0.0.1:port refuses a connection (nothing listens there).
bool connection_refused(std::uint16_t port);

}  // namespace hub::test
