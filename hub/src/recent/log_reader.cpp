#include "recent/log_reader.hpp"

#include <algorithm>
#include <cstring>

namespace hub::recent {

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

LogLines read_log_lines(const std::filesystem::path& file) {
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

}  // namespace hub::recent
