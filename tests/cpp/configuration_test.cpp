/*
 * Checks the settings built into the program: the identifier derived from the site's address, the
 * page's content security policy and the updater's endpoint and key. The expected values are put
 * together from the configured site, so they follow it when it changes. The key is unpacked by a
 * small decoder here, down to its fixed lengths.
 */
#include "config/configuration.hpp"

#include <gtest/gtest.h>

#include <string>

namespace hub::config {
namespace {

// Collects six bits per character and takes out a byte once eight are there. For "RWQ=" the values
// 17 and 22 make 1110, and 1110 >> 4 is 69, "E"; adding 16 yields 100, "d". Bits already used are
// pushed out at the top of the buffer, and at most 12 are waiting at a time.
std::string base64_decode(std::string_view text) {
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') break;
        const auto value = alphabet.find(c);
        // A text of the wrong length, so the size checks on the result fail.
        if (value == std::string_view::npos) return "<not base64>";
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return bytes;
}

TEST(Configuration, IdentifierIsTheSiteDomainReversedFollowedByHub) {
    struct Case {
        std::string_view site;
        std::string_view identifier;
    };
    // Scheme, port and a final slash are dropped and letters become lower case, but "www" stays as
    // a label like the others.
    const Case cases[] = {
        {"https://ulvanor.example", "example.ulvanor.hub"},
        {"https://Ulvanor.EXAMPLE/", "example.ulvanor.hub"},
        {"https://ulvanor.example:8443", "example.ulvanor.hub"},
        {"https://www.ulvanor.test", "test.ulvanor.www.hub"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(identifier_for_site(c.site), c.identifier);
    }
}

TEST(Configuration, PolicyAllowsOnlyTheOwnOriginTheBridgeAndTheSite) {
    const Configuration& built = configuration();
    EXPECT_EQ(built.security.content_security_policy,
              "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
              "connect-src 'self' ulvanor-ipc: ulvanor-ipc://localhost " +
                  std::string(built.site) +
                  "; frame-src 'none'; object-src 'none'; base-uri 'none'; form-action 'none'");
    EXPECT_EQ(built.identity.identifier, identifier_for_site(built.site));
}

TEST(Configuration, UpdaterPointsAtTheSiteAndCarriesAMinisignPublicKey) {
    const UpdaterSettings& updater = configuration().updater;
    EXPECT_EQ(updater.endpoint,
              std::string(configuration().site) + "/updates/hub/{{target}}/{{arch}}/{{current_version}}");
    ASSERT_EQ(updater.public_key.size(), 152u);

    // The key file: a comment line naming the key id, then base64 of "Ed" + 8-byte id + 32-byte key.
    const std::string file = base64_decode(updater.public_key);
    // 39 bytes of comment, 16 of key id, a line end, 56 of base64 and a last line end make 113,
    // which base64 turns into 38 groups of four, the 152 above.
    ASSERT_EQ(file.size(), 113u);
    const std::string comment = "untrusted comment: minisign public key ";
    ASSERT_EQ(file.substr(0, comment.size()), comment);
    const std::size_t line_end = file.find('\n');
    ASSERT_EQ(line_end, comment.size() + 16);
    const std::string key = base64_decode(file.substr(line_end + 1, 56));
    ASSERT_EQ(key.size(), 42u);
    EXPECT_EQ(key.substr(0, 2), "Ed");
    EXPECT_EQ(file.back(), '\n');
}

}  // namespace
}  // namespace hub::config
