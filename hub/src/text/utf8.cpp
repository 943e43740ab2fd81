/*
 * Turns UTF-8 bytes into code points and back, and trims white space on top of that. Decoding goes
 * through decode_at, which classifies the lead byte and then folds in its continuation bytes.
 * Callers step forward by the length it reports; that is at least 1 even for ill-formed input, so
 * their loops always end.
 */
#include "text/utf8.hpp"

namespace hub::text {

namespace {

// A lead byte's payload bits, how many continuation bytes it announces, and the range its first one must
// fall in (which rules out overlong forms, surrogates and code points past U+10FFFF). No continuation bytes
// for a byte that cannot start a sequence.
struct LeadByte {
    char32_t bits;
    int continuation_bytes;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

LeadByte read_lead_byte(unsigned char byte) {
    if (byte < 0x80) return {byte, 0};
    if (byte >= 0xC2 && byte <= 0xDF) return {static_cast<char32_t>(byte & 0x1F), 1};
    if (byte == 0xE0) return {0, 2, 0xA0, 0xBF};
    if (byte == 0xED) return {0x0D, 2, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF) return {static_cast<char32_t>(byte & 0x0F), 2};
    if (byte == 0xF0) return {0, 3, 0x90, 0xBF};
    if (byte == 0xF4) return {0x04, 3, 0x80, 0x8F};
    if (byte >= 0xF1 && byte <= 0xF3) return {static_cast<char32_t>(byte & 0x07), 3};
    // Reached by 0x80 to 0xC1 and 0xF5 to 0xFF. ASCII has no continuation bytes either, so
    // decode_at tells the two apart by the lead being 0x80 or more.
    return {replacement_character, 0};
}

bool is_continuation_byte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

Decoded decode_at(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const LeadByte start = read_lead_byte(lead);
    if (lead >= 0x80 && start.continuation_bytes == 0) return {replacement_character, 1, false};
    char32_t code_point = start.bits;
    std::size_t length = 1;
    for (int seen = 0; seen < start.continuation_bytes; ++seen, ++length) {
        if (at + length >= text.size()) return {replacement_character, length, false};
        const auto byte = static_cast<unsigned char>(text[at + length]);
        // After 0xE0 the first continuation byte must be at least 0xA0, so E0 80 80 fails with
        // length 1 and the 80 is read next as a lead.
        const bool fits = seen == 0 ? byte >= start.low && byte <= start.high : is_continuation_byte(byte);
        if (!fits) return {replacement_character, length, false};
        // Six bits per byte: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
        code_point = (code_point << 6) | (byte & 0x3F);
    }
    return {code_point, length, true};
}

std::u32string decode_utf8(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const Decoded decoded = decode_at(bytes, at);
        out.push_back(decoded.code_point);
        at += decoded.length;
    }
    return out;
}

// The range picks the shortest form. The value is not checked: a surrogate comes out as three
// bytes that decode_at calls ill-formed.
void append_utf8(std::string& out, char32_t code_point) {
    auto byte = [&out](char32_t value) { out.push_back(static_cast<char>(value)); };
    if (code_point < 0x80) {
        byte(code_point);
    } else if (code_point < 0x800) {
        byte(0xC0 | (code_point >> 6));
        byte(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        byte(0xE0 | (code_point >> 12));
        byte(0x80 | ((code_point >> 6) & 0x3F));
        byte(0x80 | (code_point & 0x3F));
    } else {
        byte(0xF0 | (code_point >> 18));
        byte(0x80 | ((code_point >> 12) & 0x3F));
        byte(0x80 | ((code_point >> 6) & 0x3F));
        byte(0x80 | (code_point & 0x3F));
    }
}

std::string encode_utf8(std::u32string_view code_points) {
    std::string out;
    out.reserve(code_points.size());
    for (char32_t c : code_points) append_utf8(out, c);
    return out;
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

namespace {

// The length of the white-space character that starts at `at`, or 0.
std::size_t white_space_at(std::string_view text, std::size_t at) {
    const Decoded decoded = decode_at(text, at);
    return decoded.well_formed && is_white_space(decoded.code_point) ? decoded.length : 0;
}

// The length of the white-space character that ends the text, or 0.
std::size_t trailing_white_space(std::string_view text) {
    // Steps back over continuation bytes until the possible lead byte is at start - 1: for E3 80
    // 80 (U+3000) that is two steps. Reaching 0 means the text is empty or has no lead byte.
    std::size_t start = text.size();
    while (start > 0 && text.size() - start < 4 && is_continuation_byte(static_cast<unsigned char>(text[start - 1]))) {
        --start;
    }
    if (start == 0) return 0;
    const std::size_t length = white_space_at(text, start - 1);
    // The character must end exactly where the text does: in a space followed by a stray 0x80, the
    // space covers one of two bytes, so nothing is trimmed.
    return start - 1 + length == text.size() ? length : 0;
}

}  // namespace

bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

// The result is a view into the caller's bytes. Ill-formed bytes are not white space, so trimming
// stops at them.
std::string_view trim_white_space(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = white_space_at(text, 0);
        if (length == 0) break;
        text.remove_prefix(length);
    }
    while (!text.empty()) {
        const std::size_t length = trailing_white_space(text);
        if (length == 0) break;
        text.remove_suffix(length);
    }
    return text;
}

}  // namespace hub::text
