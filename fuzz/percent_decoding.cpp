// Percent-decoding, the plain one and the asset server's: every byte written as %XX decodes back to the
// text, decoding never lengthens, and the asset server's answer is UTF-8.

#include "text/percent_decoding.hpp"

#include "assets/asset_server.hpp"
#include "fuzz_check.hpp"
#include "text/utf8.hpp"

using hub::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = hub::fuzz::as_text(data, size);
    const std::string decoded = hub::text::percent_decode(text);
    require(decoded.size() <= text.size(), "decoding lengthened the text");

    static constexpr char digits[] = "0123456789abcDEF";
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        escaped += '%';
        escaped += digits[byte >> 4];
        escaped += digits[byte & 15];
    }
    require(hub::text::percent_decode(escaped) == text, "escaped bytes do not decode back");

    const std::string served = hub::assets::percent_decode(text);
    require(hub::text::is_utf8(served), "the asset path decodes to ill-formed UTF-8");
    require(hub::assets::percent_decode(escaped) == hub::text::encode_utf8(hub::text::decode_utf8(text)),
            "the asset path's escaped bytes do not decode back");
    return 0;
}
