/*
 * Turns a Unicode label into its Punycode form and back. The ASCII characters are copied first;
 * each other code point is then stored as a delta that counts the steps a decoder takes through
 * code point values and insert positions. Both directions must take code points in rising order
 * and adapt the bias in the same way after each one, or digits would be read with the wrong
 * thresholds. The arithmetic is 32-bit, and overflow gives nothing.
 */
#include "web/punycode.hpp"

#include <cstdint>
#include <limits>

namespace hub::web {

namespace {

constexpr std::uint32_t base = 36;
constexpr std::uint32_t t_min = 1;
constexpr std::uint32_t t_max = 26;
constexpr std::uint32_t skew = 38;
constexpr std::uint32_t damp = 700;
constexpr std::uint32_t initial_bias = 72;
constexpr std::uint32_t initial_n = 0x80;
constexpr std::uint32_t max_value = std::numeric_limits<std::uint32_t>::max();

// Derives the bias for the next delta from the size of the last one, so that the thresholds suit
// numbers of about that size. `point_count` includes the code point just handled, so the division
// never meets zero.
std::uint32_t adapt_bias(std::uint32_t delta, std::uint32_t point_count, bool first_time) {
    delta = first_time ? delta / damp : delta / 2;
    delta += delta / point_count;
    std::uint32_t k = 0;
    while (delta > ((base - t_min) * t_max) / 2) {
        delta /= base - t_min;
        k += base;
    }
    return k + (base - t_min + 1) * delta / (delta + skew);
}

std::uint32_t threshold(std::uint32_t k, std::uint32_t bias) {
    if (k <= bias) return t_min;
    if (k >= bias + t_max) return t_max;
    return k - bias;
}

char encode_digit(std::uint32_t digit) { return static_cast<char>(digit < 26 ? 'a' + digit : '0' + (digit - 26)); }

// Both letter cases read alike, although the encoder writes lower case.
std::optional<std::uint32_t> decode_digit(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<std::uint32_t>(c - 'a');
    if (c >= 'A' && c <= 'Z') return static_cast<std::uint32_t>(c - 'A');
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0' + 26);
    return std::nullopt;
}

// A variable-length integer: digits of falling weight, each below the threshold for its place ends it.
void append_variable_length(std::string& out, std::uint32_t value, std::uint32_t bias) {
    for (std::uint32_t k = base;; k += base) {
        const std::uint32_t t = threshold(k, bias);
        if (value < t) break;
        out.push_back(encode_digit(t + (value - t) % (base - t)));
        value = (value - t) / (base - t);
    }
    out.push_back(encode_digit(value));
}

}  // namespace

std::optional<std::string> punycode_encode(std::u32string_view label) {
    std::string out;
    for (char32_t c : label) {
        if (c < initial_n) out.push_back(static_cast<char>(c));
    }
    const auto basic_count = static_cast<std::uint32_t>(out.size());
    std::uint32_t handled = basic_count;
    if (basic_count > 0) out.push_back('-');

    std::uint32_t n = initial_n;
    std::uint32_t delta = 0;
    std::uint32_t bias = initial_bias;
    while (handled < label.size()) {
        std::uint32_t next = max_value;
        for (char32_t c : label) {
            if (c >= n && c < next) next = c;
        }
        // Tested by division, because the product on the next line could itself wrap.
        if (next - n > (max_value - delta) / (handled + 1)) return std::nullopt;
        // For "bücher", handled is 5 and next is 0xFC, so delta is (252 - 128) * 6 = 744. Passing
        // the "b" makes it 745, which is written as "kva" after "bcher-".
        delta += (next - n) * (handled + 1);
        n = next;
        for (char32_t c : label) {
            if (c < n && ++delta == 0) return std::nullopt;
            if (c != n) continue;
            append_variable_length(out, delta, bias);
            bias = adapt_bias(delta, handled + 1, handled == basic_count);
            delta = 0;
            ++handled;
        }
        ++delta;
        ++n;
    }
    return out;
}

std::optional<std::u32string> punycode_decode(std::string_view text) {
    std::u32string out;
    const std::size_t delimiter = text.rfind('-');
    std::size_t in = 0;
    // A delimiter in first place is no delimiter: there are no basic code points before it.
    if (delimiter != std::string_view::npos && delimiter > 0) {
        for (char c : text.substr(0, delimiter)) {
            if (static_cast<unsigned char>(c) >= initial_n) return std::nullopt;
            out.push_back(static_cast<char32_t>(c));
        }
        in = delimiter + 1;
    }

    std::uint32_t n = initial_n;
    std::uint32_t i = 0;
    std::uint32_t bias = initial_bias;
    while (in < text.size()) {
        const std::uint32_t old_i = i;
        std::uint32_t weight = 1;
        for (std::uint32_t k = base;; k += base) {
            // Text that stops in the middle of a number is refused.
            if (in >= text.size()) return std::nullopt;
            const auto digit = decode_digit(text[in++]);
            if (!digit) return std::nullopt;
            if (*digit > (max_value - i) / weight) return std::nullopt;
            i += *digit * weight;
            const std::uint32_t t = threshold(k, bias);
            if (*digit < t) break;
            if (weight > max_value / (base - t)) return std::nullopt;
            weight *= base - t;
        }
        const auto length = static_cast<std::uint32_t>(out.size() + 1);
        bias = adapt_bias(i - old_i, length, old_i == 0);
        if (i / length > max_value - n) return std::nullopt;
        // i holds value and position together: for "bcher-kva" it is 745 and length is 6, so n
        // rises by 124 to 0xFC and the insert position is 1.
        n += i / length;
        i %= length;
        if (n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) return std::nullopt;
        out.insert(out.begin() + i, static_cast<char32_t>(n));
        // The next delta counts from just after the inserted code point.
        ++i;
    }
    return out;
}

}  // namespace hub::web
