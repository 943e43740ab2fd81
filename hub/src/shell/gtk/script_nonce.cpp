#include "shell/gtk/script_nonce.hpp"

#include <glib.h>

#include <array>

#include "platform/random.hpp"

namespace hub::shell {

namespace {

constexpr std::size_t nonce_bytes = 16;

}  // namespace

Result<std::vector<std::string>> fresh_script_nonces(std::size_t count) {
    std::vector<std::string> nonces;
    for (std::size_t i = 0; i < count; ++i) {
        // A nonce must not be guessable from earlier ones: the system's random source.
        std::array<unsigned char, nonce_bytes> bytes{};
        if (auto filled = platform::fill_random(bytes); !filled) {
            return fail("no random bytes for a script nonce: " + filled.error());
        }
        gchar* encoded = g_base64_encode(bytes.data(), bytes.size());
        nonces.push_back("'nonce-" + std::string(encoded) + "'");
        g_free(encoded);
    }
    return nonces;
}

}  // namespace hub::shell
