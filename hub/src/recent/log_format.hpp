#pragma once
// The recent-documents logs: where they are, how their lines are read (tolerantly: a bad line or file only
// contributes nothing) and how a line is appended. The suite's applications each append RecentEntry lines
// to their own log; the Hub appends ForgetEntry lines to hub.jsonl.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "platform/files.hpp"

namespace hub::recent {

inline constexpr std::string_view forget_log_name = "hub.jsonl";

// The file name of an application's log: "<slug>.jsonl". Which applications keep one, and the order the
// logs are read in, is the catalogue's (apps::recent_log_order).
std::string log_file_name(std::string_view slug);

// LOCALAPPDATA (its value unchanged) / Ulvanor / recent; nothing when the variable is not set.
std::optional<std::filesystem::path> recent_folder();

// How many bytes past a line's end the line parser may read. Lines from read_log_lines and PaddedLine
// have them.
inline constexpr std::size_t line_padding = 64;

// The lines of one log, read whole into one buffer. Lines end with LF; one CR right before the LF is
// dropped; a last line without LF is still a line. Each line is a view into the buffer, followed there by at
// least line_padding readable bytes.
class LogLines {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string_view*;
        using reference = const std::string_view&;

        iterator() = default;
        reference operator*() const { return line_; }
        pointer operator->() const { return &line_; }
        iterator& operator++();
        iterator operator++(int) {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator& other) const { return rest_ == other.rest_ && done_ == other.done_; }

        // The lines of a text, which must be followed by line_padding readable bytes.
        explicit iterator(std::string_view text);

    private:
        std::string_view line_;
        const char* rest_ = nullptr;  // where the next line starts
        const char* end_ = nullptr;
        bool done_ = true;
    };

    LogLines() = default;
    explicit LogLines(platform::PaddedBytes bytes) : bytes_(std::move(bytes)) {}

    iterator begin() const { return iterator(bytes_.view()); }
    iterator end() const { return {}; }
    bool empty() const { return bytes_.view().empty(); }

private:
    platform::PaddedBytes bytes_;
};

// The lines of the file. No lines at all when it cannot be read whole or holds an invalid UTF-8 sequence
// anywhere; never an error.
LogLines read_log_lines(const std::filesystem::path& file);

// Reads logs through one window that is reused from log to log, so that a long history needs neither
// memory of its size nor fresh pages for every log. Lines are split as read_log_lines splits
// them, and each is followed by line_padding readable bytes. Unlike read_log_lines it cannot check the whole
// file's encoding before the first line: a caller that must refuse a log holding an invalid UTF-8 sequence
// checks each line the parser refused with text::is_utf8 (the parser itself refuses every line that is not).
class LogReader {
public:
    LogReader();
    ~LogReader();
    LogReader(const LogReader&) = delete;
    LogReader& operator=(const LogReader&) = delete;

    // The lines that start at a byte offset in [from, to): two readers that share a file at one offset
    // take each of its lines exactly once.
    struct LineRange {
        std::uint64_t from = 0;
        std::uint64_t to = std::numeric_limits<std::uint64_t>::max();
    };

    // Calls `use` with each run of whole lines of the range in file order (see LogLines for how a run splits
    // into lines; a last line without LF comes at the end) until it answers false. True when the range was
    // read to its end; false when the file could not be opened or read, or `use` stopped it.
    template <typename Use>
    bool for_each_block(const std::filesystem::path& file, Use&& use, LineRange range = {}) {
        // From the byte before the range: whether that byte is an LF tells whether a line starts at `from`.
        const std::uint64_t start = range.from > 0 ? range.from - 1 : 0;
        auto opened = platform::SequentialFile::open(file, start);
        if (!opened) return false;
        begin_file(start);
        for (;;) {
            const auto block = next_block(*opened);
            if (!block) return false;
            if (block->empty()) return true;
            const std::string_view lines = lines_in(*block, range);
            if (!lines.empty() && !use(lines)) return false;
            // Lines after this block start at its end or later.
            if (block_start_ + block->size() >= range.to) return true;
        }
    }

private:
    // Reading starts at that byte of the file, as if a line started there.
    void begin_file(std::uint64_t start);
    // The next run of whole lines (the last one without LF only at the file's end); empty at the end; nothing
    // on a read error.
    std::optional<std::string_view> next_block(platform::SequentialFile& file);
    // The part of the block whose lines start in the range.
    std::string_view lines_in(std::string_view block, const LineRange& range) const;
    void make_room(std::size_t size);

    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_ = 0;       // not counting the padding
    std::size_t pending_start_ = 0;  // an unfinished line carried over to the next block
    std::size_t pending_size_ = 0;
    std::uint64_t read_so_far_ = 0;  // the file offset just past the bytes read into the window
    std::uint64_t block_start_ = 0;  // the file offset of the last block's first byte
    bool at_end_ = false;
};

// One line with the padding the parser needs, for a line that did not come from read_log_lines.
class PaddedLine {
public:
    explicit PaddedLine(std::string_view line);
    operator std::string_view() const { return std::string_view(bytes_).substr(0, size_); }

private:
    std::string bytes_;
    std::size_t size_;
};

// A line an application appended when it opened a document. The views point into the parser that read it
// and stay valid until its next parse.
struct RecentEntry {
    std::string_view app;
    std::string_view path;
    std::string_view title;
    std::string_view opened;
};

// A line the Hub appended when the person forgot a document; views as for RecentEntry.
struct ForgetEntry {
    std::string_view path;
    std::string_view forget;
};

// Reads log lines, one at a time, reusing its buffers from line to line.
//
// A line is usable when it is exactly one JSON value (spaces, tabs, CR and LF around it allowed), that value
// is an object holding each required member exactly once as a string (members with other names are skipped
// whatever their type), or an array of exactly the required members' strings in table order. Whether a
// time member is a valid time is left to the caller.
class LogLineParser {
public:
    LogLineParser();
    ~LogLineParser();
    LogLineParser(const LogLineParser&) = delete;
    LogLineParser& operator=(const LogLineParser&) = delete;

    // `line` must be followed by line_padding readable bytes.
    std::optional<RecentEntry> parse_recent_entry(std::string_view line);
    std::optional<ForgetEntry> parse_forget_entry(std::string_view line);

    using RecentEntryUse = std::function<bool(std::string_view line, const std::optional<RecentEntry>& entry)>;

    // parse_recent_entry for every line of a block of whole lines as LogReader gives them, in order: calls
    // `use` with each line and its entry until it answers false; false when it stopped. The entry's views
    // last until `use` returns.
    bool parse_recent_entries(std::string_view block, const RecentEntryUse& use);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Appends the record as one compact JSON line (members in table order) plus LF: creates the file's folders,
// opens it for appending while others may read, write and delete it, writes the whole line, closes it.
// Fails with "the recent-file path has no parent" or the system's error text.
Result<void> append_log_line(const std::filesystem::path& file, const RecentEntry& record);
Result<void> append_log_line(const std::filesystem::path& file, const ForgetEntry& record);

}  // namespace hub::recent
