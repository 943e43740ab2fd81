#include "recent/line_scanner.hpp"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hub::recent {

namespace {

// Nesting deeper than this is left to the full parser.
constexpr int deepest = 16;
// Numbers with more digits than this are left to the full parser, which refuses some of them (integers
// past 64 bits); shorter ones it always takes.
constexpr int most_digits = 15;

class Scanner {
public:
    explicit Scanner(std::string_view line) : at_(line.data()), end_(line.data() + line.size()) {}

    void skip_space() {
        while (at_ < end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\r' || *at_ == '\n')) ++at_;
    }

    bool at_end() const { return at_ == end_; }

    // The next byte, or 0 at the end (0 is never valid where a byte is expected).
    char peek() const { return at_ < end_ ? *at_ : '\0'; }

    bool take(char expected) {
        if (peek() != expected) return false;
        ++at_;
        return true;
    }

    // A string without escapes or control characters, the opening quote next.
    std::optional<std::string_view> plain_string() {
        if (!take('"')) return std::nullopt;
        const char* start = at_;
        const char* special = find_special(start);
        if (special >= end_ || *special != '"') return std::nullopt;
        at_ = special + 1;
        return std::string_view(start, static_cast<std::size_t>(special - start));
    }

    // Any value that needs no unescaping or number conversion to be known valid.
    bool skip_value(int depth) {
        switch (peek()) {
            case '"': return plain_string().has_value();
            case '{': return depth < deepest && skip_object(depth + 1);
            case '[': return depth < deepest && skip_array(depth + 1);
            case 't': return take_word("true");
            case 'f': return take_word("false");
            case 'n': return take_word("null");
            default: return skip_number();
        }
    }

private:
    // The first quote, backslash or control character at or after `from`; at or past the end when none.
    const char* find_special(const char* from) const {
#if defined(__SSE2__)
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i last_control = _mm_set1_epi8(0x1F);
        for (const char* at = from; at < end_; at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(bytes, last_control), last_control);
            const __m128i special =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)), control);
            const auto mask = static_cast<unsigned>(_mm_movemask_epi8(special));
            if (mask != 0) return at + __builtin_ctz(mask);
        }
        return end_;
#else
        const char* at = from;
        while (at < end_ && *at != '"' && *at != '\\' && static_cast<unsigned char>(*at) >= 0x20) ++at;
        return at;
#endif
    }

    bool take_word(std::string_view word) {
        if (static_cast<std::size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word) {
            return false;
        }
        at_ += word.size();
        return true;
    }

    static bool is_digit(char c) { return c >= '0' && c <= '9'; }

    // -? (0 | [1-9][0-9]*) (. [0-9]+)? with no exponent and at most most_digits digits.
    bool skip_number() {
        take('-');
        int digits = 0;
        if (take('0')) {
            digits = 1;
        } else {
            if (!is_digit(peek())) return false;
            while (is_digit(peek())) {
                ++at_;
                ++digits;
            }
        }
        if (take('.')) {
            if (!is_digit(peek())) return false;
            while (is_digit(peek())) {
                ++at_;
                ++digits;
            }
        }
        // What follows must end the number: an exponent, another digit after a leading 0, or a letter is
        // not for this reader.
        const char next = peek();
        const bool ends = next == '\0' || next == ',' || next == '}' || next == ']' || next == ' ' || next == '\t' ||
                          next == '\r' || next == '\n';
        return ends && digits <= most_digits;
    }

    bool skip_object(int depth) {
        ++at_;  // {
        skip_space();
        if (take('}')) return true;
        for (;;) {
            if (!plain_string()) return false;
            skip_space();
            if (!take(':')) return false;
            skip_space();
            if (!skip_value(depth)) return false;
            skip_space();
            if (take('}')) return true;
            if (!take(',')) return false;
            skip_space();
        }
    }

    bool skip_array(int depth) {
        ++at_;  // [
        skip_space();
        if (take(']')) return true;
        for (;;) {
            if (!skip_value(depth)) return false;
            skip_space();
            if (take(']')) return true;
            if (!take(',')) return false;
            skip_space();
        }
    }

    const char* at_;
    const char* end_;
};

template <std::size_t N>
std::optional<std::array<std::string_view, N>> members_of_object(Scanner& scanner,
                                                                 const std::array<std::string_view, N>& names) {
    std::array<std::string_view, N> texts;
    std::array<bool, N> seen{};
    scanner.take('{');
    scanner.skip_space();
    for (;;) {
        const auto key = scanner.plain_string();
        if (!key) return std::nullopt;
        scanner.skip_space();
        if (!scanner.take(':')) return std::nullopt;
        scanner.skip_space();
        std::size_t named = N;
        for (std::size_t i = 0; i < N; ++i) {
            if (names[i] == *key) named = i;
        }
        if (named == N) {
            if (!scanner.skip_value(1)) return std::nullopt;
        } else {
            const auto text = scanner.plain_string();
            if (seen[named] || !text) return std::nullopt;
            texts[named] = *text;
            seen[named] = true;
        }
        scanner.skip_space();
        if (scanner.take('}')) break;
        if (!scanner.take(',')) return std::nullopt;
        scanner.skip_space();
    }
    for (const bool present : seen) {
        if (!present) return std::nullopt;
    }
    return texts;
}

template <std::size_t N>
std::optional<std::array<std::string_view, N>> members_of_array(Scanner& scanner) {
    std::array<std::string_view, N> texts;
    scanner.take('[');
    for (std::size_t i = 0; i < N; ++i) {
        scanner.skip_space();
        const auto text = scanner.plain_string();
        if (!text) return std::nullopt;
        texts[i] = *text;
        scanner.skip_space();
        if (!scanner.take(i + 1 < N ? ',' : ']')) return std::nullopt;
    }
    return texts;
}

template <std::size_t N>
std::optional<std::array<std::string_view, N>> scan(std::string_view line, const std::array<std::string_view, N>& names) {
    Scanner scanner(line);
    scanner.skip_space();
    std::optional<std::array<std::string_view, N>> texts;
    if (scanner.peek() == '{') {
        texts = members_of_object(scanner, names);
    } else if (scanner.peek() == '[') {
        texts = members_of_array<N>(scanner);
    }
    if (!texts) return std::nullopt;
    scanner.skip_space();
    if (!scanner.at_end()) return std::nullopt;
    return texts;
}

}  // namespace

std::optional<std::array<std::string_view, 4>> scan_members(std::string_view line,
                                                           const std::array<std::string_view, 4>& names) {
    return scan(line, names);
}

std::optional<std::array<std::string_view, 2>> scan_members(std::string_view line,
                                                           const std::array<std::string_view, 2>& names) {
    return scan(line, names);
}

}  // namespace hub::recent
