// The sign-in's request line: any line gives a callback of UTF-8 texts, and values the browser sends
// form-encoded come back exactly.

#include "sign_in_listener/callback_request.hpp"

#include <string>

#include "fuzz_check.hpp"
#include "text/utf8.hpp"

using namespace hub::sign_in_listener;
using hub::fuzz::require;

namespace {

bool utf8_or_absent(const std::optional<std::string>& value) { return !value || hub::text::is_utf8(*value); }

// Letters and digits as they are, a space as "+", every other byte "%XX".
std::string form_encoded(std::string_view value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 15];
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = hub::fuzz::as_text(data, size);
    const Callback any = parse_callback_request(text);
    require(utf8_or_absent(any.code) && utf8_or_absent(any.state) && utf8_or_absent(any.error),
            "a callback value is not UTF-8");

    const auto [first, second] = hub::fuzz::two_parts(text);
    const std::string code = hub::text::encode_utf8(hub::text::decode_utf8(first));
    const std::string state = hub::text::encode_utf8(hub::text::decode_utf8(second));
    const std::string line =
        "GET /callback?state=" + form_encoded(state) + "&code=" + form_encoded(code) + "&x=1 HTTP/1.1\r\n";
    const Callback sent = parse_callback_request(line);
    require(sent.code == code && sent.state == state && !sent.error, "form-encoded values do not come back");
    return 0;
}
