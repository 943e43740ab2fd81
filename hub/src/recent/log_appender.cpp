/*
 * Turns records into lines of JSON text and appends them to a log file. Both kinds of record end
 * in the same helper, so the path check and the creation of folders come before each write.
 */
#include "recent/log_appender.hpp"

#include <string>

#include "core/json.hpp"
#include "platform/files.hpp"

namespace hub::recent {

namespace fs = std::filesystem;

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
    // The span views the caller's record in place, for the length of this call.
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
    // With no records the text is empty, yet the path is still checked and its folders created.
    return append_line(file, lines);
}

}  // namespace hub::recent
