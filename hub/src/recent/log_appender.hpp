#pragma once
// Appending lines to a recent-documents log, as the applications and the Hub do.

#include <filesystem>
#include <span>

#include "core/result.hpp"
#include "recent/logs.hpp"

namespace hub::recent {

// Appends the record as one compact JSON line (members in table order) plus LF: creates the file's folders,
// opens it for appending while others may read, write and delete it, writes the whole line, closes it.
// Fails with "the recent-file path has no parent" or the system's error text.
Result<void> append_log_line(const std::filesystem::path& file, const RecentEntry& record);
Result<void> append_log_line(const std::filesystem::path& file, const ForgetEntry& record);
// The records' lines in one write, in order, so that they are never separated nor mixed with another
// writer's lines.
Result<void> append_log_lines(const std::filesystem::path& file, std::span<const ForgetEntry> records);

}  // namespace hub::recent
