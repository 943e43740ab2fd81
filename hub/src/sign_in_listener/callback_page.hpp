#pragma once
// The small page the browser shows once it has come back to the sign-in port.

#include <string>

#include "platform/sockets.hpp"

namespace hub::sign_in_listener {

enum class SignedIn { Yes, No };

// The whole HTTP response: always status 200, "You are signed in" or "Sign-in stopped".
std::string callback_response(SignedIn signed_in);

// Answers the browser with callback_response and closes the connection; a failed write is ignored (the
// browser may already have gone).
void write_callback_page(platform::TcpConnection connection, SignedIn signed_in);

}  // namespace hub::sign_in_listener
