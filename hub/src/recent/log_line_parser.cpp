#include "recent/log_line_parser.hpp"

#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "recent/line_scanner.hpp"
#include "text/utf8.hpp"

namespace hub::recent {

static_assert(line_padding >= scanner_overread, "the scanner reads this far past a line");

namespace {

constexpr MemberNames<4> recent_entry_members({"app", "path", "title", "opened"});
constexpr MemberNames<2> forget_entry_members({"path", "forget"});

template <std::size_t N>
using MemberTexts = std::array<std::string_view, N>;

// The required members' texts of one line, read as the JSON library parses it, event by event: nothing of
// the line is built but those texts. A value that settles the answer (a required member twice, or not a
// string; a top-level value that is neither object nor array) stops the parse at once.
template <std::size_t N>
class MemberEvents {
    static_assert(N <= 4, "the texts are kept in four strings");

public:
    using Json = nlohmann::json;

    // The texts go into the first N of `texts`.
    MemberEvents(const MemberNames<N>& names, std::array<std::string, 4>& texts) : names_(names), texts_(texts) {}

    // Whether every required member was found, each once; call after a parse that succeeded.
    bool complete() const { return top_ == Top::array ? count_ == N : seen_ == (1u << N) - 1; }

    bool null() { return other_value(); }
    bool boolean(bool) { return other_value(); }
    bool number_integer(Json::number_integer_t) { return other_value(); }
    bool number_unsigned(Json::number_unsigned_t) { return other_value(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return other_value(); }
    bool binary(Json::binary_t&) { return other_value(); }

    bool string(Json::string_t& text) {
        if (depth_ != 1) return depth_ > 1;
        if (top_ == Top::array) {
            if (count_ == N) return false;
            texts_[count_++].swap(text);
            return true;
        }
        if (wanted_ == N) return true;  // another member's value
        const unsigned bit = 1u << wanted_;
        if ((seen_ & bit) != 0) return false;
        seen_ |= bit;
        texts_[wanted_].swap(text);
        return true;
    }

    bool start_object(std::size_t) { return open(Top::object); }
    bool start_array(std::size_t) { return open(Top::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t& name) {
        // Only the top level's names count.
        if (depth_ == 1) wanted_ = index_of(name);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    enum class Top { none, object, array };

    std::size_t index_of(const std::string& name) const {
        for (std::size_t i = 0; i < N; ++i) {
            if (names_.names()[i] == name) return i;
        }
        return N;
    }

    // A value other than a string: at the top level a refusal; as a required member's value, or as an
    // element of the top-level array, a refusal too.
    bool other_value() {
        if (depth_ == 0) return false;
        if (depth_ > 1) return true;
        return top_ == Top::object && wanted_ == N;
    }

    bool open(Top kind) {
        if (depth_ == 0) {
            top_ = kind;
        } else if (depth_ == 1 && !other_value()) {
            return false;
        }
        ++depth_;
        return true;
    }

    bool close() {
        --depth_;
        return true;
    }

    const MemberNames<N>& names_;
    std::array<std::string, 4>& texts_;
    Top top_ = Top::none;
    std::size_t depth_ = 0;
    std::size_t wanted_ = N;  // the required member whose value comes next, or N
    std::size_t count_ = 0;   // the top-level array's elements so far
    unsigned seen_ = 0;       // the required members found so far, one bit each
};

}  // namespace

PaddedLine::PaddedLine(std::string_view line) : bytes_(line), size_(line.size()) { bytes_.append(line_padding, '\0'); }

struct LogLineParser::Impl {
    // The texts of the last line the full parse took; the entries view them.
    std::array<std::string, 4> texts;

    template <std::size_t N>
    std::optional<MemberTexts<N>> members(std::string_view line, const MemberNames<N>& names) {
        // The JSON library passes over a byte-order mark at the start of its input; a log line must not
        // begin with one, any more than with any other byte outside JSON.
        if (line.size() > longest_usable_line || line.starts_with("\xEF\xBB\xBF")) return std::nullopt;
        MemberEvents<N> events(names, texts);
        if (!nlohmann::json::sax_parse(line.begin(), line.end(), &events) || !events.complete()) return std::nullopt;
        MemberTexts<N> views;
        for (std::size_t i = 0; i < N; ++i) views[i] = texts[i];
        return views;
    }

    // Most lines have the plain shape the scanner reads at a fraction of a full parse's cost; the lines it
    // declines get the full parse, so every line gets exactly the answer members() gives it. The scanner
    // needs text known to be UTF-8: that is checked for the whole block at once, and only in a block that
    // fails line by line, so that the lines holding bad bytes go to the full parse, which refuses them.
    template <std::size_t N, typename Use>
    bool members_of_block(std::string_view block, const MemberNames<N>& names, Use&& use) {
        const bool utf8 = text::is_utf8(block);
        for (LogLines::iterator line(block), end; line != end; ++line) {
            std::optional<MemberTexts<N>> texts;
            if (line->size() <= longest_usable_line && (utf8 || text::is_utf8(*line)))
                texts = scan_members(*line, names);
            if (!texts) texts = members(*line, names);
            if (!use(*line, texts)) return false;
        }
        return true;
    }
};

LogLineParser::LogLineParser() : impl_(std::make_unique<Impl>()) {}
LogLineParser::~LogLineParser() = default;

std::optional<RecentEntry> LogLineParser::parse_recent_entry(std::string_view line) {
    const auto texts = impl_->members(line, recent_entry_members);
    if (!texts) return std::nullopt;
    return RecentEntry{.app = (*texts)[0], .path = (*texts)[1], .title = (*texts)[2], .opened = (*texts)[3]};
}

bool LogLineParser::parse_recent_entries(std::string_view block, const RecentEntryUse& use) {
    return impl_->members_of_block(
        block, recent_entry_members, [&](std::string_view line, const std::optional<MemberTexts<4>>& texts) {
            if (!texts) return use(line, std::nullopt);
            return use(line, RecentEntry{
                                 .app = (*texts)[0], .path = (*texts)[1], .title = (*texts)[2], .opened = (*texts)[3]});
        });
}

std::optional<ForgetEntry> LogLineParser::parse_forget_entry(std::string_view line) {
    const auto texts = impl_->members(line, forget_entry_members);
    if (!texts) return std::nullopt;
    return ForgetEntry{.path = (*texts)[0], .forget = (*texts)[1]};
}

}  // namespace hub::recent
