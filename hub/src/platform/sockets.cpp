// What the two systems' sockets share; the system calls are in posix/sockets_posix.cpp and
// win32/sockets_win32.cpp.
#include "platform/sockets.hpp"

namespace hub::platform {

Socket::Socket(Socket&& other) noexcept : handle_(other.handle_) { other.handle_ = no_socket; }

Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        other.handle_ = no_socket;
    }
    return *this;
}

void Socket::close() {
    if (is_open()) close_handle(handle_);
    handle_ = no_socket;
}

Result<void> TcpConnection::write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        HUB_TRY_DECLARE(sent, send_some(bytes));
        bytes.remove_prefix(sent);
    }
    return {};
}

}  // namespace hub::platform
