#pragma once
// Reading the browser's request line into a Callback.

#include <string_view>

#include "sign_in_listener/callback.hpp"

namespace hub::sign_in_listener {

// `line` is the request's first line ("GET /callback?code=...&state=... HTTP/1.1\r\n"). Only the query of
// the target counts: any path is accepted, and "code", "state" and "error" are taken from it (keys exactly
// as sent; a later repeat replaces an earlier one; values form-decoded, then read as UTF-8 with U+FFFD for
// what is not). Never fails: a line without a query gives an empty Callback.
Callback parse_callback_request(std::string_view line);

}  // namespace hub::sign_in_listener
