#pragma once
// Forgetting a recent document: ForgetEntry lines appended to the Hub's own log hide every opening of that
// document up to the forget time. The document and the applications' logs are never touched.

#include <optional>
#include <string_view>

#include "core/json.hpp"
#include "core/result.hpp"
#include "recent/log_time.hpp"

namespace hub::recent {

// Appends {path: the path's final form (or the text unchanged when it cannot be resolved), forget: `now` in
// whole seconds} to hub.jsonl in the recent folder and, when the text as given differs from that form, the
// same for the text as given, both lines in one write. A document `opened` later than `now` is forgotten at
// that instant instead, so the forget still hides it. A clock reading outside the years 0000-9999 is refused
// before anything is written.
Result<void> append_forget(std::string_view path, ClockTime now = clock_now(),
                           std::optional<Instant> opened = std::nullopt);

// The forget_recent command: resolves the id against a freshly built list (with a starred key, also the
// document that star keeps: find_recent), then append_forget for the listed path and opening. Null on
// success.
Result<Json> forget_recent_with_star(std::string_view id, std::optional<std::string_view> starred_key);
inline Result<Json> forget_recent(std::string_view id) { return forget_recent_with_star(id, std::nullopt); }

}  // namespace hub::recent
