#include "web/url_host.hpp"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "text/percent_decoding.hpp"
#include "text/utf8.hpp"
#include "web/domain.hpp"
#include "web/percent_encoding.hpp"

namespace hub::web {

namespace {

using Ipv6Address = std::array<std::uint16_t, 8>;

// Numbers of an IPv4 text are read saturating here: anything larger is out of range wherever it stands.
constexpr std::uint64_t ipv4_number_limit = std::uint64_t{1} << 32;

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool is_ascii_hex_digit(char32_t c) {
    return is_ascii_digit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}

// Callers must have checked that `c` is a hexadecimal digit; anything else falls through to the
// last line and gives a meaningless number.
std::uint32_t hex_digit_value(char32_t c) {
    if (is_ascii_digit(c)) return c - U'0';
    if (c >= U'a' && c <= U'f') return c - U'a' + 10;
    return c - U'A' + 10;
}

bool is_forbidden_host_code_point(char32_t c) {
    return c == 0 || c == U'\t' || c == U'\n' || c == U'\r' || c == U' ' || c == U'#' || c == U'/' || c == U':' ||
           c == U'<' || c == U'>' || c == U'?' || c == U'@' || c == U'[' || c == U'\\' || c == U']' || c == U'^' ||
           c == U'|';
}

// Stricter than the rule for opaque hosts, where '%' may stand and the other controls are escaped
// rather than refused.
bool is_forbidden_domain_code_point(char32_t c) {
    return is_forbidden_host_code_point(c) || c <= 0x1F || c == U'%' || c == 0x7F;
}

// The result has at least one part, possibly empty, so callers may use back(): "" gives one empty
// part, and "a." gives "a" and "".
std::vector<std::string_view> split_on_dots(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '.') continue;
        parts.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    return parts;
}

// One part of an IPv4 text: decimal, octal after a leading "0", hexadecimal after "0x".
std::optional<std::uint64_t> parse_ipv4_number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint32_t radix = 10;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        radix = 16;
    } else if (text.size() >= 2 && text[0] == '0') {
        text.remove_prefix(1);
        radix = 8;
    }
    std::uint64_t value = 0;
    for (char c : text) {
        const auto code_point = static_cast<char32_t>(static_cast<unsigned char>(c));
        const bool fits = radix == 16 ? is_ascii_hex_digit(code_point)
                                      : is_ascii_digit(code_point) && hex_digit_value(code_point) < radix;
        if (!fits) return std::nullopt;
        value = value * radix + hex_digit_value(code_point);
        // Clamping at 2^32 keeps the next multiplication well inside 64 bits, and the clamped
        // value still fails the range checks in parse_ipv4.
        if (value > ipv4_number_limit) value = ipv4_number_limit;
    }
    return value;
}

// A domain whose last label is a number is meant as an IPv4 address ("1.2.3.4", "0x7f.1", "10.0.0.09"),
// and must then be a valid one.
bool ends_in_a_number(std::string_view domain) {
    std::vector<std::string_view> parts = split_on_dots(domain);
    if (parts.back().empty()) {
        if (parts.size() == 1) return false;
        parts.pop_back();
    }
    const std::string_view last = parts.back();
    // Digits count even when they are not valid octal: "09" must lead to a refusal in parse_ipv4,
    // not pass as a domain name.
    if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
    return parse_ipv4_number(last).has_value();
}

// Puts the first part in the highest byte. "127.1" has two parts, so the last one may fill three
// bytes, and 1 + (127 << 24) is 127.0.0.1.
std::optional<std::uint32_t> parse_ipv4(std::string_view text) {
    std::vector<std::string_view> parts = split_on_dots(text);
    if (parts.back().empty() && parts.size() > 1) parts.pop_back();
    if (parts.size() > 4) return std::nullopt;
    std::vector<std::uint64_t> numbers;
    for (std::string_view part : parts) {
        const auto number = parse_ipv4_number(part);
        if (!number) return std::nullopt;
        numbers.push_back(*number);
    }
    // Every part but the last is one byte; the last fills the bytes that are left.
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255) return std::nullopt;
    }
    const std::size_t last_bytes = 5 - numbers.size();
    if (numbers.back() >= (std::uint64_t{1} << (8 * last_bytes))) return std::nullopt;
    std::uint64_t address = numbers.back();
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
    return static_cast<std::uint32_t>(address);
}

std::string serialise_ipv4(std::uint32_t address) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += std::to_string((address >> shift) & 0xFF);
        if (shift > 0) out.push_back('.');
    }
    return out;
}

// Reads the dotted IPv4 tail of an IPv6 address into two pieces. `pointer` is at its first digit.
bool read_embedded_ipv4(std::u32string_view input, std::size_t& pointer, Ipv6Address& address,
                        std::size_t& piece_index) {
    // The tail takes two pieces, so it can start at piece 6 at the latest.
    if (piece_index > 6) return false;
    int numbers_seen = 0;
    while (pointer < input.size()) {
        if (numbers_seen > 0) {
            if (input[pointer] != U'.' || numbers_seen >= 4) return false;
            ++pointer;
        }
        if (pointer >= input.size() || !is_ascii_digit(input[pointer])) return false;
        std::optional<std::uint32_t> byte;
        while (pointer < input.size() && is_ascii_digit(input[pointer])) {
            const std::uint32_t digit = input[pointer] - U'0';
            if (!byte) {
                byte = digit;
            } else if (*byte == 0) {
                return false;  // no leading zeros
            } else {
                *byte = *byte * 10 + digit;
            }
            if (*byte > 255) return false;
            ++pointer;
        }
        // Two bytes share a piece: 192 and then 168 give 0xC0 * 0x100 + 0xA8 = 0xC0A8. This relies
        // on the piece being zero beforehand.
        address[piece_index] = static_cast<std::uint16_t>(address[piece_index] * 0x100 + *byte);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
    }
    // The loop runs to the end of the input, so success also means that nothing follows the IPv4
    // part.
    return numbers_seen == 4;
}

// Reads the text between the brackets. Pieces are filled from the left, and the place of "::" is
// kept in `compress` until the end, when the number of missing pieces is known.
std::optional<Ipv6Address> parse_ipv6(std::u32string_view input) {
    Ipv6Address address{};
    std::size_t piece_index = 0;
    std::optional<std::size_t> compress;
    std::size_t pointer = 0;
    auto at = [&](std::size_t i) -> char32_t { return i < input.size() ? input[i] : 0xFFFFFFFF; };

    if (at(pointer) == U':') {
        if (at(pointer + 1) != U':') return std::nullopt;
        pointer += 2;
        // "::" takes up one piece itself, left at zero, so it stands for at least one.
        compress = ++piece_index;
    }
    while (pointer < input.size()) {
        if (piece_index == 8) return std::nullopt;
        if (at(pointer) == U':') {
            // The colon that ended the previous piece is already consumed, so a colon met here
            // completes a "::", and there may be just one of those.
            if (compress) return std::nullopt;
            ++pointer;
            compress = ++piece_index;
            continue;
        }
        std::uint32_t value = 0;
        std::size_t length = 0;
        while (length < 4 && is_ascii_hex_digit(at(pointer))) {
            value = value * 0x10 + hex_digit_value(at(pointer));
            ++pointer;
            ++length;
        }
        if (at(pointer) == U'.') {
            if (length == 0) return std::nullopt;
            // The digits just read as hexadecimal are really the first decimal number, so go back
            // and read them again.
            pointer -= length;
            if (!read_embedded_ipv4(input, pointer, address, piece_index)) return std::nullopt;
            break;
        }
        if (at(pointer) == U':') {
            ++pointer;
            if (pointer >= input.size()) return std::nullopt;
        } else if (pointer < input.size()) {
            return std::nullopt;
        }
        address[piece_index++] = static_cast<std::uint16_t>(value);
    }
    if (compress) {
        // Move the pieces after "::" to the end; the zeros they leave behind are the compressed run.
        std::size_t swaps = piece_index - *compress;
        // For "::1", `compress` is 1 and the value sits in piece 1; one swap moves it to piece 7.
        piece_index = 7;
        while (piece_index != 0 && swaps > 0) {
            std::swap(address[piece_index], address[*compress + swaps - 1]);
            --piece_index;
            --swaps;
        }
    } else if (piece_index != 8) {
        return std::nullopt;
    }
    return address;
}

// The first longest run of two or more zero pieces, which "::" stands for.
std::optional<std::size_t> compressed_run_start(const Ipv6Address& address) {
    std::optional<std::size_t> best;
    // Starting at 1 leaves a lone zero piece uncompressed, and the strict comparison below keeps
    // the first of two equal runs.
    std::size_t best_length = 1;
    for (std::size_t i = 0; i < address.size();) {
        std::size_t end = i;
        while (end < address.size() && address[end] == 0) ++end;
        if (end - i > best_length) {
            best = i;
            best_length = end - i;
        }
        i = end > i ? end : i + 1;
    }
    return best;
}

std::string serialise_ipv6(const Ipv6Address& address) {
    static constexpr char hex_digits[] = "0123456789abcdef";
    const auto compress = compressed_run_start(address);
    std::string out = "[";
    bool skipping_zeros = false;
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (skipping_zeros && address[i] == 0) continue;
        skipping_zeros = false;
        if (compress == i) {
            // The piece before has already written one colon, so a run needs both colons only at
            // the very start.
            out += i == 0 ? "::" : ":";
            skipping_zeros = true;
            continue;
        }
        std::string piece;
        for (std::uint32_t value = address[i]; piece.empty() || value != 0; value >>= 4) {
            piece.insert(piece.begin(), hex_digits[value & 0xF]);
        }
        out += piece;
        if (i != 7) out.push_back(':');
    }
    out.push_back(']');
    return out;
}

std::optional<std::string> parse_opaque_host(std::u32string_view input) {
    for (char32_t c : input) {
        if (is_forbidden_host_code_point(c)) return std::nullopt;
    }
    return percent_encode(input, EncodeSet::c0_control);
}

std::optional<std::string> parse_domain_host(std::u32string_view input) {
    // Escapes are decoded first: "%41.com" and "A.com" are the same host.
    const std::u32string domain = text::decode_utf8(text::percent_decode(text::encode_utf8(input)));
    auto ascii = domain_to_ascii(domain);
    if (!ascii) return std::nullopt;
    // Decoding can bring in characters at which the parser would have ended the host: "a%2Fb"
    // becomes "a/b". The check therefore has to follow the decoding, or the written host could
    // read back as something else.
    for (char c : *ascii) {
        if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) return std::nullopt;
    }
    if (!ends_in_a_number(*ascii)) return ascii;
    const auto ipv4 = parse_ipv4(*ascii);
    if (!ipv4) return std::nullopt;
    return serialise_ipv4(*ipv4);
}

}  // namespace

std::optional<std::string> parse_host(std::u32string_view input, bool is_opaque) {
    if (!input.empty() && input.front() == U'[') {
        // This test also ensures two characters for the substr below, because a lone "[" does not
        // end in ']'.
        if (input.back() != U']') return std::nullopt;
        const auto address = parse_ipv6(input.substr(1, input.size() - 2));
        if (!address) return std::nullopt;
        return serialise_ipv6(*address);
    }
    if (is_opaque) return parse_opaque_host(input);
    if (input.empty()) return std::nullopt;
    return parse_domain_host(input);
}

}  // namespace hub::web
