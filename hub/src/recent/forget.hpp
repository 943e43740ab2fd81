#pragma once
// Forgetting a recent document: one ForgetEntry line appended to the Hub's own log hides every opening of
// that path up to now. The document and the applications' logs are never touched.

#include <string_view>

#include "core/json.hpp"
#include "core/result.hpp"
#include "recent/log_time.hpp"

namespace hub::recent {

// Appends {path: the path's final form (or the text unchanged when it cannot be resolved), forget: `now` in
// whole seconds} to hub.jsonl in the recent folder. A clock reading outside the years 0000-9999 is refused
// before anything is written.
Result<void> append_forget(std::string_view path, ClockTime now = clock_now());

// The forget_recent command: resolves the id against a freshly built list, then append_forget. Null on success.
Result<Json> forget_recent(std::string_view id);

}  // namespace hub::recent
