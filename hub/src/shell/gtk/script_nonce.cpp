#include "shell/gtk/script_nonce.hpp"

#include <glib.h>
#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace hub::shell {

namespace {

constexpr std::size_t secret_bytes = 16;

// Bytes from the kernel's random source; a secret must not be guessable from earlier ones.
bool fill_random(std::array<unsigned char, secret_bytes>& bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

Result<std::string> fresh_secret() {
    std::array<unsigned char, secret_bytes> bytes{};
    if (!fill_random(bytes)) return fail(std::strerror(errno));
    gchar* encoded = g_base64_encode(bytes.data(), bytes.size());
    std::string secret(encoded);
    g_free(encoded);
    return secret;
}

Result<std::vector<std::string>> fresh_script_nonces(std::size_t count) {
    std::vector<std::string> nonces;
    for (std::size_t i = 0; i < count; ++i) {
        Result<std::string> secret = fresh_secret();
        if (!secret) return fail("no random bytes for a script nonce: " + secret.error());
        nonces.push_back("'nonce-" + secret.value() + "'");
    }
    return nonces;
}

}  // namespace hub::shell
