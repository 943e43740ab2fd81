#pragma once
// Whether a suite application is installed is decided only by finding its executable file.

#include <filesystem>
#include <optional>

#include "apps/catalogue.hpp"
#include "core/json.hpp"

namespace hub::apps {

// Looks in LOCALAPPDATA\<name>, then LOCALAPPDATA\Programs\<name>, then each PATH entry, and answers the
// first candidate that is an existing file (links followed; a folder does not count). The environment is
// read afresh on every call.
std::optional<std::filesystem::path> find_executable(const CatalogueEntry& entry);

// The installed applications as the page sees them, in catalogue order.
Json installed_apps();

}  // namespace hub::apps
