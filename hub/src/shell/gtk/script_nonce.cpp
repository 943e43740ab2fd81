/*
 * Turns random bytes into base64 text and wraps such text as quoted policy sources, with a fresh
 * draw for each nonce.
 */
#include "shell/gtk/script_nonce.hpp"

#include <glib.h>

#include <array>

#include "platform/random.hpp"

namespace hub::shell {

namespace {

// 16 bytes encode to 24 base64 characters, the last two of them "==" padding.
constexpr std::size_t secret_bytes = 16;

}  // namespace

Result<std::string> fresh_secret() {
    // A secret must not be guessable from earlier ones: the system's random source.
    std::array<unsigned char, secret_bytes> bytes{};
    HUB_TRY(platform::fill_random(bytes));
    gchar* encoded = g_base64_encode(bytes.data(), bytes.size());
    std::string secret(encoded);
    g_free(encoded);
    return secret;
}

Result<std::vector<std::string>> fresh_script_nonces(std::size_t count) {
    std::vector<std::string> nonces;
    for (std::size_t i = 0; i < count; ++i) {
        Result<std::string> secret = fresh_secret();
        // One failed draw fails the whole call, so the caller never gets a shorter list than it
        // asked for.
        if (!secret) return fail("no random bytes for a script nonce: " + secret.error());
        nonces.push_back("'nonce-" + secret.value() + "'");
    }
    return nonces;
}

}  // namespace hub::shell
