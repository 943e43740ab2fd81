#include "recent/line_scanner.hpp"

#include <bit>
#include <cstdint>
#include <limits>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define HUB_SCANNER_SSE2 1
#endif

namespace hub::recent {

static_assert(scanner_overread >= 64, "the quote map reads the line in whole 64-byte steps");

namespace {

// Nesting deeper than this is left to the full parser.
constexpr int deepest = 16;
// Numbers with more digits than this are left to the full parser, which refuses some of them (integers
// past 64 bits); shorter ones it always takes.
constexpr int most_digits = 15;
// Longer lines are left to the full parser: the quote map keeps one bit per byte of the line on the stack.
constexpr std::size_t longest_line = 1024;

// Where a line's quotes are, one bit per byte, found in one pass that also looks for backslashes and
// control characters. A line holding either is declined: escapes need unescaping, and a raw control
// character is either an error or white space other than a space, both rare enough for the full parser.
// Without them every quote opens or closes a string, so a string ends at the next quote.
class QuoteMap {
public:
    static constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

    // False when the line is declined.
    bool build(std::string_view line) {
        if (line.size() > longest_line) return false;
        words_ = (line.size() + 63) / 64;
        std::uint64_t specials = 0;
        for (std::size_t word = 0; word < words_; ++word) {
            auto [quotes, special] = masks_of(line.data() + 64 * word);
            const std::size_t left = line.size() - 64 * word;
            if (left < 64) {
                // Bytes past the line's end are not the line's.
                const std::uint64_t inside = (std::uint64_t{1} << left) - 1;
                quotes &= inside;
                special &= inside;
            }
            quotes_[word] = quotes;
            specials |= special;
        }
        return specials == 0;
    }

    // The position of the first quote at or after `from`, or none.
    std::size_t next(std::size_t from) const {
        std::size_t word = from / 64;
        if (word >= words_) return none;
        std::uint64_t quotes = quotes_[word] & (~std::uint64_t{0} << (from % 64));
        while (quotes == 0) {
            if (++word == words_) return none;
            quotes = quotes_[word];
        }
        return 64 * word + static_cast<std::size_t>(std::countr_zero(quotes));
    }

private:
    struct Masks {
        std::uint64_t quotes;
        std::uint64_t special;  // backslashes and control characters
    };

    // The masks of the 64 bytes at `at`.
    static Masks masks_of(const char* at) {
        Masks masks{0, 0};
#if defined(HUB_SCANNER_SSE2)
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i last_control = _mm_set1_epi8(0x1F);
        for (int part = 0; part < 4; ++part) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
            // A byte is at most 0x1F exactly when the larger of it and 0x1F is 0x1F.
            const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(bytes, last_control), last_control);
            const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(bytes, backslash), control);
            const auto shift = 16 * part;
            masks.quotes |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quote)))}
                            << shift;
            masks.special |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(special))} << shift;
        }
#else
        for (int i = 0; i < 64; ++i) {
            const auto byte = static_cast<unsigned char>(at[i]);
            masks.quotes |= std::uint64_t{byte == '"'} << i;
            masks.special |= std::uint64_t{byte == '\\' || byte < 0x20} << i;
        }
#endif
        return masks;
    }

    std::uint64_t quotes_[longest_line / 64];
    std::size_t words_ = 0;
};

// Where a string's text lies in the line: kept as two positions rather than as a view until the line is
// done, which keeps them in registers (a view built and read back at once stalls the processor).
struct Span {
    std::size_t from = 0;
    std::size_t to = 0;
};

class Scanner {
public:
    Scanner(std::string_view line, const QuoteMap& quotes) : line_(line.data()), size_(line.size()), quotes_(quotes) {}

    // Spaces only: a line holding any other white space was declined.
    void skip_space() {
        while (at_ < size_ && line_[at_] == ' ') ++at_;
    }

    bool at_end() const { return at_ == size_; }

    // The next byte, or 0 at the end (the line holds no 0: it would have been declined).
    char peek() const { return at_ < size_ ? line_[at_] : '\0'; }

    bool take(char expected) {
        if (peek() != expected) return false;
        ++at_;
        return true;
    }

    // A string, the opening quote next; false when there is none.
    bool plain_string(Span& text) {
        if (peek() != '"') return false;
        const std::size_t close = quotes_.next(at_ + 1);
        if (close == QuoteMap::none) return false;
        text = {at_ + 1, close};
        at_ = close + 1;
        return true;
    }

    bool skip_string() {
        Span ignored;
        return plain_string(ignored);
    }

    std::string_view text_of(Span span) const { return {line_ + span.from, span.to - span.from}; }

    // Any value that needs no number conversion to be known valid.
    bool skip_value(int depth) {
        switch (peek()) {
            case '"':
                return skip_string();
            case '{':
                return depth < deepest && skip_object(depth + 1);
            case '[':
                return depth < deepest && skip_array(depth + 1);
            case 't':
                return take_word("true");
            case 'f':
                return take_word("false");
            case 'n':
                return take_word("null");
            default:
                return skip_number();
        }
    }

private:
    bool take_word(std::string_view word) {
        if (size_ - at_ < word.size() || std::string_view(line_ + at_, word.size()) != word) return false;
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
        const bool ends = next == '\0' || next == ',' || next == '}' || next == ']' || next == ' ';
        return ends && digits <= most_digits;
    }

    bool skip_object(int depth) {
        ++at_;  // {
        skip_space();
        if (take('}')) return true;
        for (;;) {
            if (!skip_string()) return false;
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

    const char* line_;
    std::size_t size_;
    std::size_t at_ = 0;
    const QuoteMap& quotes_;
};

template <std::size_t N>
bool members_of_object(Scanner& scanner, const MemberNames<N>& names, std::array<Span, N>& texts) {
    unsigned seen = 0;
    scanner.take('{');
    scanner.skip_space();
    for (;;) {
        Span key;
        if (!scanner.plain_string(key)) return false;
        scanner.skip_space();
        if (!scanner.take(':')) return false;
        scanner.skip_space();
        const std::size_t named = names.find(scanner.text_of(key));
        if (named == N) {
            if (!scanner.skip_value(1)) return false;
        } else {
            const unsigned bit = 1u << named;
            if ((seen & bit) != 0 || !scanner.plain_string(texts[named])) return false;
            seen |= bit;
        }
        scanner.skip_space();
        if (scanner.take('}')) break;
        if (!scanner.take(',')) return false;
        scanner.skip_space();
    }
    return seen == (1u << N) - 1;
}

template <std::size_t N>
bool members_of_array(Scanner& scanner, std::array<Span, N>& texts) {
    scanner.take('[');
    for (std::size_t i = 0; i < N; ++i) {
        scanner.skip_space();
        if (!scanner.plain_string(texts[i])) return false;
        scanner.skip_space();
        if (!scanner.take(i + 1 < N ? ',' : ']')) return false;
    }
    return true;
}

template <std::size_t N>
std::optional<std::array<std::string_view, N>> scan(std::string_view line, const MemberNames<N>& names) {
    QuoteMap quotes;
    if (!quotes.build(line)) return std::nullopt;
    Scanner scanner(line, quotes);
    scanner.skip_space();
    std::array<Span, N> spans;
    bool taken = false;
    if (scanner.peek() == '{') {
        taken = members_of_object(scanner, names, spans);
    } else if (scanner.peek() == '[') {
        taken = members_of_array(scanner, spans);
    }
    if (!taken) return std::nullopt;
    scanner.skip_space();
    if (!scanner.at_end()) return std::nullopt;
    std::array<std::string_view, N> texts;
    for (std::size_t i = 0; i < N; ++i) texts[i] = scanner.text_of(spans[i]);
    return texts;
}

}  // namespace

std::optional<std::array<std::string_view, 4>> scan_members(std::string_view line, const MemberNames<4>& names) {
    return scan(line, names);
}

std::optional<std::array<std::string_view, 2>> scan_members(std::string_view line, const MemberNames<2>& names) {
    return scan(line, names);
}

}  // namespace hub::recent
