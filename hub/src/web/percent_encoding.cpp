/*
 * Escapes text for a web address one code point at a time. percent_encode walks the text and hands
 * each code point to append_percent_encoded, which asks is_in_encode_set whether to copy it or to
 * write its UTF-8 bytes as hexadecimal escapes. Larger sets are built by calling smaller ones.
 */
#include "web/percent_encoding.hpp"

#include "text/utf8.hpp"

namespace hub::web {

namespace {

bool is_one_of(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

}  // namespace

bool is_in_encode_set(char32_t c, EncodeSet set) {
    switch (set) {
        case EncodeSet::c0_control:
            return c < 0x20 || c > 0x7E;
        case EncodeSet::fragment:
            return is_in_encode_set(c, EncodeSet::c0_control) || is_one_of(c, U" \"<>`");
        case EncodeSet::query:
            return is_in_encode_set(c, EncodeSet::c0_control) || is_one_of(c, U" \"#<>");
        case EncodeSet::special_query:
            return is_in_encode_set(c, EncodeSet::query) || c == U'\'';
        case EncodeSet::path:
            return is_in_encode_set(c, EncodeSet::query) || is_one_of(c, U"?`{}");
        case EncodeSet::userinfo:
            return is_in_encode_set(c, EncodeSet::path) || is_one_of(c, U"/:;=@[\\]^|");
        case EncodeSet::component:
            // '%' is in the component set alone, so with the other sets an escape already in the
            // text passes through unchanged.
            return is_in_encode_set(c, EncodeSet::userinfo) || is_one_of(c, U"$%&+,");
    }
    return true;
}

void append_percent_encoded(std::string& out, char32_t code_point, EncodeSet set) {
    if (!is_in_encode_set(code_point, set)) {
        // The cast loses nothing: a code point outside the set lies between 0x20 and 0x7E.
        out.push_back(static_cast<char>(code_point));
        return;
    }
    static constexpr char hex_digits[] = "0123456789ABCDEF";
    std::string bytes;
    // U+00E9 becomes the bytes C3 A9 and so "%C3%A9".
    text::append_utf8(bytes, code_point);
    for (unsigned char byte : bytes) {
        out.push_back('%');
        out.push_back(hex_digits[byte >> 4]);
        out.push_back(hex_digits[byte & 0x0F]);
    }
}

std::string percent_encode(std::u32string_view text, EncodeSet set) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) append_percent_encoded(out, c, set);
    return out;
}

}  // namespace hub::web
