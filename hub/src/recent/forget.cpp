#include "recent/forget.hpp"

#include "platform/files.hpp"
#include "recent/log_format.hpp"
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

}  // namespace

Result<void> append_forget(std::string_view path, ClockTime now) {
    const auto folder = recent_folder();
    if (!folder) return fail("Ulvanor has no state directory for recent files");
    const std::string forget_time = format_log_time(now);
    // Checked before any file is touched, so a refused time leaves no trace.
    if (!parse_log_time(forget_time)) return fail("Ulvanor refused an invalid forget time");
    const std::string canonical = canonical_text(path);
    return append_log_line(*folder / forget_log_name, ForgetEntry{.path = canonical, .forget = forget_time});
}

Result<Json> forget_recent(std::string_view id) {
    const auto item = find_recent(id);
    if (!item) return fail("That recent document is no longer available");
    if (auto appended = append_forget(item->path); !appended) return fail(appended.error());
    return Json(nullptr);
}

}  // namespace hub::recent
