#include "recent/log_line_parser.hpp"

#include <simdjson.h>

#include <array>

#include "recent/line_scanner.hpp"
#include "text/utf8.hpp"

namespace hub::recent {

static_assert(line_padding >= simdjson::SIMDJSON_PADDING, "the parser reads this far past a line");
static_assert(line_padding >= scanner_overread, "the scanner reads this far past a line");

namespace {

constexpr MemberNames<4> recent_entry_members({"app", "path", "title", "opened"});
constexpr MemberNames<2> forget_entry_members({"path", "forget"});

template <std::size_t N>
using MemberTexts = std::array<std::string_view, N>;

template <std::size_t N>
std::optional<MemberTexts<N>> members_of_object(simdjson::dom::object object, const MemberNames<N>& members) {
    const MemberTexts<N>& names = members.names();
    MemberTexts<N> texts;
    std::array<bool, N> seen{};
    for (const simdjson::dom::key_value_pair field : object) {
        for (std::size_t i = 0; i < N; ++i) {
            if (field.key != names[i]) continue;
            if (seen[i] || field.value.get_string().get(texts[i]) != simdjson::SUCCESS) return std::nullopt;
            seen[i] = true;
            break;
        }
    }
    for (bool present : seen) {
        if (!present) return std::nullopt;
    }
    return texts;
}

template <std::size_t N>
std::optional<MemberTexts<N>> members_of_array(simdjson::dom::array array) {
    MemberTexts<N> texts;
    std::size_t count = 0;
    for (const simdjson::dom::element value : array) {
        if (count == N || value.get_string().get(texts[count]) != simdjson::SUCCESS) return std::nullopt;
        ++count;
    }
    if (count != N) return std::nullopt;
    return texts;
}

template <std::size_t N>
std::optional<MemberTexts<N>> members_of_value(simdjson::dom::element value, const MemberNames<N>& names) {
    simdjson::dom::object object;
    if (value.get_object().get(object) == simdjson::SUCCESS) return members_of_object(object, names);
    simdjson::dom::array array;
    if (value.get_array().get(array) == simdjson::SUCCESS) return members_of_array<N>(array);
    return std::nullopt;
}

}  // namespace

PaddedLine::PaddedLine(std::string_view line) : bytes_(line), size_(line.size()) { bytes_.append(line_padding, '\0'); }

struct LogLineParser::Impl {
    simdjson::dom::parser parser;

    // The line's JSON value, parsed in place: the padding after the line makes the copy unnecessary.
    std::optional<simdjson::dom::element> value_of(std::string_view line) {
        if (line.size() > longest_usable_line) return std::nullopt;
        simdjson::dom::element value;
        if (parser.parse(line.data(), line.size(), false).get(value) != simdjson::SUCCESS) return std::nullopt;
        return value;
    }

    template <std::size_t N>
    std::optional<MemberTexts<N>> members(std::string_view line, const MemberNames<N>& names) {
        const auto value = value_of(line);
        if (!value) return std::nullopt;
        return members_of_value(*value, names);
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
