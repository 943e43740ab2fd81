#pragma once
// Parsing recent-documents log lines into their records, tolerantly: a line that is not usable gives
// nothing. Most lines take a fast path (line_scanner); every line gets the full JSON parser's answer.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "recent/log_reader.hpp"
#include "recent/logs.hpp"

namespace hub::recent {

// One line with the padding the parser needs, for a line that did not come from read_log_lines.
class PaddedLine {
public:
    explicit PaddedLine(std::string_view line);
    operator std::string_view() const { return std::string_view(bytes_).substr(0, size_); }

private:
    std::string bytes_;
    std::size_t size_;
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

}  // namespace hub::recent
