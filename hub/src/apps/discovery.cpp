/*
 * Lists the places where an application's executable could be, takes the first that is a file, and
 * reports the applications found as JSON. Nothing is cached, so each call probes the disk again
 * and can answer differently from the one before.
 */
#include "apps/discovery.hpp"

#include <vector>

#include "platform/files.hpp"
#include "platform/platform.hpp"

namespace hub::apps {

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> candidates(const CatalogueEntry& entry) {
    const fs::path file_name = platform::executable_file_name(entry.executable_stem);
    const fs::path folder_name(entry.name);
    std::vector<fs::path> found;
    // Without a local application data folder only the search path is tried. The order decides: a
    // copy found here wins over one on the path.
    if (auto local = platform::local_app_data()) {
        found.push_back(*local / folder_name / file_name);
        found.push_back(*local / "Programs" / folder_name / file_name);
    }
    for (fs::path& in_path : platform::search_path_candidates(file_name)) found.push_back(std::move(in_path));
    return found;
}

bool is_existing_file(const fs::path& path) {
    // A candidate that cannot be examined simply does not count.
    return platform::file_kind(path) == platform::FileKind::File;
}

Json suite_app(const CatalogueEntry& entry, bool installed) {
    return Json{
        {"slug", entry.slug}, {"name", entry.name}, {"description", entry.description}, {"installed", installed}};
}

}  // namespace

std::optional<fs::path> find_executable(const CatalogueEntry& entry) {
    for (const fs::path& candidate : candidates(entry)) {
        if (is_existing_file(candidate)) return candidate;
    }
    return std::nullopt;
}

Json installed_apps() {
    Json apps = Json::array();
    for (const CatalogueEntry& entry : catalogue) {
        // An application that is not found is left out, so "installed" is false only when its file
        // goes between the two probes.
        if (!find_executable(entry)) continue;
        // Probed again: the file may have gone in between, and the page then offers the download.
        apps.push_back(suite_app(entry, find_executable(entry).has_value()));
    }
    return apps;
}

}  // namespace hub::apps
