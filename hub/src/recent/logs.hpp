#pragma once
// The recent-documents logs: where they are and what their lines record. The suite's applications each
// append RecentEntry lines to their own log; the Hub appends ForgetEntry lines to hub.jsonl. How the logs
// are read is log_reader's, how a line is parsed log_line_parser's, how one is written log_appender's.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hub::recent {

inline constexpr std::string_view forget_log_name = "hub.jsonl";

// The file name of an application's log: "<slug>.jsonl". Which applications keep one, and the order the
// logs are read in, is the catalogue's (apps::recent_log_order).
std::string log_file_name(std::string_view slug);

// LOCALAPPDATA (its value unchanged) / Ulvanor / recent; nothing when the variable is not set.
std::optional<std::filesystem::path> recent_folder();

// A line an application appended when it opened a document. Read from a log, the views point into the
// parser that read it and stay valid until its next parse.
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

}  // namespace hub::recent
