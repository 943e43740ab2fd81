#pragma once
// Reading the recent-documents logs into lines: a whole log at once, or any number of logs through one
// reused window that holds at most one unfinished line besides. Lines are handed on as they lie in the
// buffer, followed by padding, so that the line parser reads them in place.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/files.hpp"

namespace hub::recent {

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

// The longest line a record can take. A line longer than this is unusable like any damaged line, and is
// skipped without being held. The longest path a system names (32,767 UTF-16 units on Windows) takes at most
// 192 KiB even written wholly as \u escapes; a MiB leaves the title several times that, and is still little
// memory to hold while a line is read.
inline constexpr std::size_t longest_usable_line = 1 << 20;

// The lines of the file, every one of them: a line that is not UTF-8 is for the parser to refuse. No lines
// at all when it cannot be opened or read, or is not a regular file; never an error.
LogLines read_log_lines(const std::filesystem::path& file);

// Reads logs through one window that is reused from log to log, so that a long history needs neither
// memory of its size nor fresh pages for every log. Lines are split as read_log_lines splits them, and each
// is followed by line_padding readable bytes. A line longer than longest_usable_line (its bytes before the
// LF) is left out: its bytes are passed over as they are read, never held, so the window stays within
// longest_usable_line and one read's size whatever the lines are like, and every byte is looked at once.
class LogReader {
public:
    LogReader();
    ~LogReader();
    LogReader(const LogReader&) = delete;
    LogReader& operator=(const LogReader&) = delete;

    // The lines that start at a byte offset in [from, to): two readers that share a file at one offset
    // take each of its lines exactly once. A range that lies inside one long line costs about its own size.
    struct LineRange {
        std::uint64_t from = 0;
        std::uint64_t to = std::numeric_limits<std::uint64_t>::max();
    };

    // Calls `use` with each run of whole lines of the range in file order (see LogLines for how a run splits
    // into lines; a last line without LF comes at the end) until it answers false. True when the range was
    // read to its end; false when the file could not be opened or read, or `use` stopped it.
    template <typename Use>
    bool for_each_block(const std::filesystem::path& file, Use&& use, LineRange range) {
        // From the byte before the range, passed over up to its first LF: whether that byte is an LF tells
        // whether a line starts at `from`.
        const std::uint64_t start = range.from > 0 ? range.from - 1 : 0;
        auto opened = platform::SequentialFile::open(file, start);
        if (!opened) return false;
        begin_file(start, range.from > 0);
        for (;;) {
            const auto block = next_block(*opened, range.to);
            if (!block) return false;
            if (block->empty()) return true;
            const std::string_view lines = lines_before(*block, range.to);
            if (!lines.empty() && !use(lines)) return false;
            // Lines after this block start at its end or later.
            if (block_start_ + block->size() >= range.to) return true;
        }
    }

    // The whole file. (An overload, not a default argument: clang cannot use LineRange's member initialisers
    // before the class around it is complete.)
    template <typename Use>
    bool for_each_block(const std::filesystem::path& file, Use&& use) {
        return for_each_block(file, std::forward<Use>(use), LineRange{});
    }

    // The window's size, which no line makes larger than longest_usable_line and one read.
    std::size_t window_size() const { return capacity_; }

private:
    // Reading starts at that byte of the file; as if a line started there, or passing over the bytes up to
    // the first LF.
    void begin_file(std::uint64_t start, bool pass_over_first_line);
    // The next run of whole lines (the last one without LF only at the file's end), leaving out lines longer
    // than longest_usable_line; empty at the end, or where no line can start before `stop`; nothing on a read
    // error.
    std::optional<std::string_view> next_block(platform::SequentialFile& file, std::uint64_t stop);
    // The part of the block whose lines start before that file offset.
    std::string_view lines_before(std::string_view block, std::uint64_t stop) const;
    void make_room(std::size_t size);

    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_ = 0;       // not counting the padding
    std::size_t pending_start_ = 0;  // an unfinished line carried over to the next block
    std::size_t pending_size_ = 0;
    std::uint64_t read_so_far_ = 0;  // the file offset just past the bytes read into the window
    std::uint64_t block_start_ = 0;  // the file offset of the last block's first byte
    bool passing_over_ = false;      // the bytes up to the next LF belong to a line that is left out
    bool at_end_ = false;
};

}  // namespace hub::recent
