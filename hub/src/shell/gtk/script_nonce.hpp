#pragma once
// Nonces for the policy's script-src: one per injected script, fresh for every HTML response.

#include <string>
#include <vector>

#include "core/result.hpp"

namespace hub::shell {

// `count` nonces in the policy's source form, "'nonce-<base64 of 16 random bytes>'".
Result<std::vector<std::string>> fresh_script_nonces(std::size_t count);

}  // namespace hub::shell
