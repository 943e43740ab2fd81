#pragma once
// Reopening a recent document in the application that last opened it, and showing it in its folder.

#include <optional>
#include <string_view>

#include "core/json.hpp"
#include "core/result.hpp"
#include "recent/recent_list.hpp"

namespace hub::recent {

// Resolves the id against a freshly built list (with a starred key, also the document that star keeps:
// find_recent) and checks once more that the document exists, that its application is known and that the
// document still has its type, each failure with its own message.
Result<RecentItem> resolve_recent(std::string_view id, std::optional<std::string_view> starred_key = std::nullopt);

// The launch_recent command: resolve_recent, then starts the application with the path exactly as the log
// holds it. Null once the process has started.
Result<Json> launch_recent_with_star(std::string_view id, std::optional<std::string_view> starred_key);
inline Result<Json> launch_recent(std::string_view id) { return launch_recent_with_star(id, std::nullopt); }

// The open_recent_folder command: resolve_recent, then shows the document in the person's file manager,
// selected in its folder. Null once the file manager was asked.
Result<Json> open_recent_folder(std::string_view id, std::optional<std::string_view> starred_key = std::nullopt);

}  // namespace hub::recent
