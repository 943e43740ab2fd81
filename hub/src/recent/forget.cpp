#include "recent/forget.hpp"

#include <string>
#include <vector>

#include "platform/files.hpp"
#include "recent/log_appender.hpp"
#include "recent/logs.hpp"
#include "recent/recent_list.hpp"

namespace hub::recent {

namespace {

// The form the applications log: links resolved, extended-length on Windows. A document that can no longer
// be resolved is written as the Hub had it.
std::string canonical_text(std::string_view path) {
    const auto resolved = platform::final_path(platform::path_from_utf8(path));
    if (!resolved) return std::string(path);
    return platform::path_to_utf8_lossy(*resolved);
}

Instant instant_of(ClockTime moment) {
    const auto second = std::chrono::floor<std::chrono::seconds>(moment);
    const auto milliseconds = (moment - second).count();
    return Instant{second.time_since_epoch().count(), static_cast<std::uint32_t>(milliseconds) * 1'000'000u};
}

}  // namespace

Result<void> append_forget(std::string_view path, ClockTime now, std::optional<Instant> opened) {
    const auto folder = recent_folder();
    if (!folder) return fail("Ulvanor has no state directory for recent files");
    std::string forget_time = format_log_time(now);
    // Checked before any file is touched, so a refused time leaves no trace.
    if (!parse_log_time(forget_time)) return fail("Ulvanor refused an invalid forget time");
    // A forget hides the openings up to its instant: one logged with a time still to come needs that time.
    if (opened && *opened > instant_of(now)) forget_time = format_log_instant(*opened);

    // The line for the final form hides the document under whatever name an application logs it next; the
    // line for the text as listed hides the entry the person saw when the log names it another way (through a
    // link, with a trailing separator).
    const std::string canonical = canonical_text(path);
    std::vector<ForgetEntry> lines{{.path = canonical, .forget = forget_time}};
    if (canonical != path) lines.push_back({.path = path, .forget = forget_time});
    return append_log_lines(*folder / forget_log_name, lines);
}

Result<Json> forget_recent_with_star(std::string_view id, std::optional<std::string_view> starred_key) {
    const auto item = find_recent(id, starred_key);
    if (!item) return fail("That recent document is no longer available");
    if (auto appended = append_forget(item->path, clock_now(), item->opened); !appended) {
        return fail(appended.error());
    }
    return Json(nullptr);
}

}  // namespace hub::recent
