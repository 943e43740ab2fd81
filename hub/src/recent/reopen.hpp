#pragma once
// Reopening a recent document in the application that last opened it.

#include <string_view>

#include "core/json.hpp"
#include "core/result.hpp"

namespace hub::recent {

// The launch_recent command: resolves the id against a freshly built list, checks once more that the
// document exists, that its application is known and that the document still has its type, then starts the
// application with the path exactly as the log holds it. Null once the process has started.
Result<Json> launch_recent(std::string_view id);

}  // namespace hub::recent
