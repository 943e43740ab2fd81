#include "shell/gtk/script_nonce.hpp"

#include <glib.h>
#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace hub::shell {

namespace {

constexpr std::size_t nonce_bytes = 16;

// Bytes from the kernel's random source; a nonce must not be guessable from earlier ones.
bool fill_random(std::array<unsigned char, nonce_bytes>& bytes) {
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

Result<std::vector<std::string>> fresh_script_nonces(std::size_t count) {
    std::vector<std::string> nonces;
    for (std::size_t i = 0; i < count; ++i) {
        std::array<unsigned char, nonce_bytes> bytes{};
        if (!fill_random(bytes))
            return fail(std::string("no random bytes for a script nonce: ") + std::strerror(errno));
        gchar* encoded = g_base64_encode(bytes.data(), bytes.size());
        nonces.push_back("'nonce-" + std::string(encoded) + "'");
        g_free(encoded);
    }
    return nonces;
}

}  // namespace hub::shell
