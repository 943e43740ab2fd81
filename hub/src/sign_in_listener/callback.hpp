#pragma once
// What the browser brought back to the sign-in port. The listener only delivers it: the page script holds
// the state it sent out and compares it, and the code is exchanged for a token elsewhere.

#include <optional>
#include <string>

namespace hub::sign_in_listener {

struct Callback {
    std::optional<std::string> code;   // the authorization code
    std::optional<std::string> state;  // the state value the page sent out
    std::optional<std::string> error;  // reported instead of a code (the person declined, ...)

    friend bool operator==(const Callback&, const Callback&) = default;
};

}  // namespace hub::sign_in_listener
