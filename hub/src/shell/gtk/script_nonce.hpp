#pragma once
// Texts no page can guess: the policy's script-src nonces (one per injected script, fresh for every HTML
// response) and the key the page API puts before its messages.

#include <string>
#include <vector>

#include "core/result.hpp"

namespace hub::shell {

// The base64 text of 16 bytes from the kernel's random source; fails with the system's reason.
Result<std::string> fresh_secret();

// `count` nonces in the policy's source form, "'nonce-<fresh_secret()>'".
Result<std::vector<std::string>> fresh_script_nonces(std::size_t count);

}  // namespace hub::shell
