/*
 * Converts between UTF-8 bytes and code points. Decoding classifies a lead byte, gathers the
 * continuation bytes it announces and pushes exactly one code point per pass of its loop, so
 * malformed input shows up in the output instead of stopping the work. Encoding picks a length
 * from the size of the code point and appends to the caller's string. No state is kept between
 * calls.
 */
#include "web/utf8.hpp"

namespace hub::web {

namespace {

constexpr char32_t replacement_character = 0xFFFD;

// A lead byte's payload bits and the number of continuation bytes it announces; 0 continuation bytes with
// a non-ASCII byte means the byte cannot start a sequence.
struct LeadByte {
    char32_t bits;
    int continuation_bytes;
};

// Stray continuation bytes, 0xC0 and 0xC1 (which could only begin overlong forms of ASCII) and
// bytes above 0xF4 reach the last return. Its count of zero lets the decoder push U+FFFD without a
// special case.
LeadByte read_lead_byte(unsigned char byte) {
    if (byte < 0x80) return {byte, 0};
    if (byte >= 0xC2 && byte <= 0xDF) return {static_cast<char32_t>(byte & 0x1F), 1};
    if (byte >= 0xE0 && byte <= 0xEF) return {static_cast<char32_t>(byte & 0x0F), 2};
    if (byte >= 0xF0 && byte <= 0xF4) return {static_cast<char32_t>(byte & 0x07), 3};
    return {replacement_character, 0};
}

// The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
bool is_valid_second_byte(unsigned char lead, unsigned char byte) {
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
    return byte >= lower && byte <= upper;
}

}  // namespace

std::u32string decode_utf8(std::string_view bytes) {
    std::u32string out;
    // Each pass consumes at least one byte and yields one code point, so this capacity is enough.
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i++]);
        const LeadByte start = read_lead_byte(lead);
        char32_t code_point = start.bits;
        int needed = start.continuation_bytes;
        bool broken = false;
        for (int seen = 0; seen < needed; ++seen) {
            if (i >= bytes.size()) {
                broken = true;
                break;
            }
            const auto byte = static_cast<unsigned char>(bytes[i]);
            const bool fits = seen == 0 ? is_valid_second_byte(lead, byte) : (byte >= 0x80 && byte <= 0xBF);
            // The byte that does not fit stays unread, because `i` advances only after a fit: E2
            // 82 41 gives U+FFFD and then `A`.
            if (!fits) {
                broken = true;
                break;
            }
            // Each continuation byte adds six low bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            code_point = (code_point << 6) | (byte & 0x3F);
            ++i;
        }
        out.push_back(broken ? replacement_character : code_point);
    }
    return out;
}

void append_utf8(std::string& out, char32_t code_point) {
    auto byte = [&out](char32_t value) { out.push_back(static_cast<char>(value)); };
    if (code_point < 0x80) {
        byte(code_point);
    } else if (code_point < 0x800) {
        // U+00E9 lands here: 0xC0 | 0x3 gives C3, and 0x80 | 0x29 gives A9.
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
    // This is a lower bound, exact for ASCII only; longer sequences make the string grow.
    out.reserve(code_points.size());
    for (char32_t c : code_points) append_utf8(out, c);
    return out;
}

}  // namespace hub::web
