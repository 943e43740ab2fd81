#include "recent/log_format.hpp"

#include <simdjson.h>

#include <algorithm>
#include <cstring>

#include "core/json.hpp"
#include "platform/platform.hpp"
#include "recent/line_scanner.hpp"
#include "text/utf8.hpp"

namespace hub::recent {

namespace fs = std::filesystem;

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

}  // namespace

std::string log_file_name(std::string_view slug) { return std::string(slug) + ".jsonl"; }

std::optional<fs::path> recent_folder() {
    auto local = platform::environment_variable("LOCALAPPDATA");
    if (!local) return std::nullopt;
    return fs::path(*local) / "Ulvanor" / "recent";
}

LogLines::iterator::iterator(std::string_view text) {
    if (text.empty()) return;
    rest_ = text.data();
    end_ = text.data() + text.size();
    done_ = false;
    ++*this;
}

LogLines::iterator& LogLines::iterator::operator++() {
    if (rest_ == end_) {
        *this = iterator();
        return *this;
    }
    const auto* newline = static_cast<const char*>(std::memchr(rest_, '\n', static_cast<std::size_t>(end_ - rest_)));
    const char* line_end = newline != nullptr ? newline : end_;
    line_ = std::string_view(rest_, static_cast<std::size_t>(line_end - rest_));
    if (newline != nullptr && !line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
    rest_ = newline != nullptr ? newline + 1 : end_;
    return *this;
}

LogLines read_log_lines(const fs::path& file) {
    auto bytes = platform::read_whole_file(file, line_padding);
    if (!bytes) return {};
    return LogLines(std::move(*bytes));
}

namespace {

// Big enough that a log takes few reads, small enough that a block is still in the processor's cache when
// its lines are parsed.
constexpr std::size_t reading_window = 256 * 1024;

}  // namespace

LogReader::LogReader() = default;
LogReader::~LogReader() = default;

void LogReader::begin_file(std::uint64_t start, bool pass_over_first_line) {
    pending_start_ = 0;
    pending_size_ = 0;
    read_so_far_ = start;
    block_start_ = start;
    passing_over_ = pass_over_first_line;
    at_end_ = false;
}

std::string_view LogReader::lines_before(std::string_view block, std::uint64_t stop) const {
    if (stop <= block_start_) return {};
    if (stop - block_start_ >= block.size()) return block;
    // Lines start at the block's beginning and after each LF.
    const auto at = static_cast<std::size_t>(stop - block_start_);
    if (block[at - 1] == '\n') return block.substr(0, at);
    const std::size_t newline = block.find('\n', at);
    return newline == std::string_view::npos ? block : block.substr(0, newline + 1);
}

void LogReader::make_room(std::size_t size) {
    if (size <= capacity_) return;
    // No unfinished line is held past longest_usable_line, so the window never needs more than this.
    const std::size_t grown = std::min(std::max(2 * capacity_, size), longest_usable_line + reading_window);
    auto bigger = std::make_unique_for_overwrite<char[]>(grown + line_padding);
    if (pending_size_ > 0) std::memcpy(bigger.get(), bytes_.get() + pending_start_, pending_size_);
    pending_start_ = 0;
    bytes_ = std::move(bigger);
    capacity_ = grown;
}

std::optional<std::string_view> LogReader::next_block(platform::SequentialFile& file, std::uint64_t stop) {
    const auto nothing_more = [this] {
        at_end_ = true;
        pending_size_ = 0;
        return std::string_view();
    };
    if (at_end_) return std::string_view();
    for (;;) {
        // The unfinished line moves to the front and the window fills up behind it.
        make_room(pending_size_ + reading_window);
        if (pending_size_ > 0 && pending_start_ > 0) {
            std::memmove(bytes_.get(), bytes_.get() + pending_start_, pending_size_);
        }
        pending_start_ = 0;
        const auto got = file.read(bytes_.get() + pending_size_, reading_window);
        if (!got) return std::nullopt;
        read_so_far_ += *got;
        const std::size_t size = pending_size_ + *got;
        if (*got == 0) {
            if (passing_over_) return nothing_more();  // the last line, too long to use
            // The last line, without LF, or nothing.
            block_start_ = read_so_far_ - size;
            std::memset(bytes_.get() + size, 0, line_padding);
            nothing_more();
            return std::string_view(bytes_.get(), size);
        }
        // Where the first whole line in the window starts; only the bytes just read can hold an LF.
        std::size_t begin = 0;
        if (passing_over_) {
            const auto* newline = static_cast<const char*>(std::memchr(bytes_.get(), '\n', size));
            if (newline == nullptr) {
                // The next line starts past the next LF, which is not read yet.
                if (read_so_far_ >= stop) return nothing_more();
                continue;
            }
            passing_over_ = false;
            begin = static_cast<std::size_t>(newline - bytes_.get()) + 1;
        } else if (size > longest_usable_line) {
            // The line carried over may end here, longer than a usable one.
            const auto* newline = static_cast<const char*>(std::memchr(bytes_.get() + pending_size_, '\n', *got));
            if (newline != nullptr && static_cast<std::size_t>(newline - bytes_.get()) > longest_usable_line) {
                begin = static_cast<std::size_t>(newline - bytes_.get()) + 1;
            }
        }
        block_start_ = read_so_far_ - (size - begin);
        const std::size_t searched = std::max(begin, pending_size_);
        const std::size_t last_newline = std::string_view(bytes_.get() + searched, size - searched).rfind('\n');
        if (last_newline == std::string_view::npos) {
            // One unfinished line from `begin` on: held while it may still be usable, else passed over.
            if (block_start_ >= stop) return nothing_more();
            pending_start_ = begin;
            pending_size_ = size - begin;
            if (pending_size_ > longest_usable_line) {
                passing_over_ = true;
                pending_size_ = 0;
            }
            continue;
        }
        const std::size_t block_end = searched + last_newline + 1;
        pending_start_ = block_end;
        pending_size_ = size - block_end;
        if (pending_size_ > longest_usable_line) {
            passing_over_ = true;
            pending_size_ = 0;
        }
        return std::string_view(bytes_.get() + begin, block_end - begin);
    }
}

PaddedLine::PaddedLine(std::string_view line) : bytes_(line), size_(line.size()) { bytes_.append(line_padding, '\0'); }

namespace {

template <std::size_t N>
std::optional<MemberTexts<N>> members_of_value(simdjson::dom::element value, const MemberNames<N>& names) {
    simdjson::dom::object object;
    if (value.get_object().get(object) == simdjson::SUCCESS) return members_of_object(object, names);
    simdjson::dom::array array;
    if (value.get_array().get(array) == simdjson::SUCCESS) return members_of_array<N>(array);
    return std::nullopt;
}

}  // namespace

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

namespace {

// Compact, members in the given order, control characters escaped, everything else as UTF-8.
std::string json_line(const Json& record) { return record.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n"; }

Result<void> append_line(const fs::path& file, const std::string& line) {
    if (!file.has_relative_path()) return fail("the recent-file path has no parent");
    HUB_TRY(platform::create_folders(file.parent_path()));
    return platform::append_to_file(file, line);
}

}  // namespace

Result<void> append_log_line(const fs::path& file, const RecentEntry& record) {
    Json line = Json::object();
    line["app"] = record.app;
    line["path"] = record.path;
    line["title"] = record.title;
    line["opened"] = record.opened;
    return append_line(file, json_line(line));
}

Result<void> append_log_line(const fs::path& file, const ForgetEntry& record) {
    return append_log_lines(file, std::span(&record, 1));
}

Result<void> append_log_lines(const fs::path& file, std::span<const ForgetEntry> records) {
    std::string lines;
    for (const ForgetEntry& record : records) {
        Json line = Json::object();
        line["path"] = record.path;
        line["forget"] = record.forget;
        lines += json_line(line);
    }
    return append_line(file, lines);
}

}  // namespace hub::recent
