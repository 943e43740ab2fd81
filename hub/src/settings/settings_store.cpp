#include "settings/settings_store.hpp"

#include <mutex>

#include "platform/config_files.hpp"
#include "platform/files.hpp"

namespace hub::settings {

namespace fs = std::filesystem;

namespace {

// Guards the read-change-write cycle within this process; the lock file guards it between processes
// (a file lock does not keep two threads of one process apart on every system).
std::mutex store_mutex;

fs::path sibling(const fs::path& file, std::string_view suffix) {
    fs::path other = file;
    other += fs::path(std::string(suffix));
    return other;
}

}  // namespace

Result<fs::path> settings_file_path(const config::Configuration& configuration) {
    const auto roaming = platform::roaming_config_folder();
    if (!roaming) return fail("Failed to resolve app config dir: " + roaming.error());
    const fs::path folder = *roaming / configuration.identity.identifier;
    if (auto created = platform::create_folders(folder); !created) {
        return fail("Failed to create app config dir: " + created.error());
    }
    return folder / "settings.json";
}

Json load_settings(const fs::path& file) {
    const auto bytes = platform::read_whole_file(file, 0);
    if (!bytes) return Json::object();
    // The parser refuses invalid UTF-8 as it refuses any other damage.
    Json settings = Json::parse(bytes->view(), nullptr, /*allow_exceptions=*/false);
    if (settings.is_discarded() || !settings.is_object()) return Json::object();
    return settings;
}

Json read_setting(const config::Configuration& configuration, std::string_view key) {
    Result<fs::path> file = settings_file_path(configuration);
    if (!file) return nullptr;
    const Json settings = load_settings(file.value());
    const auto found = settings.find(std::string(key));
    return found == settings.end() ? Json(nullptr) : *found;
}

std::string written_form(const Json& settings) {
    // nlohmann::json keeps object members in a std::map: byte order of the keys, at every level.
    return nlohmann::json(settings).dump(2);
}

Result<void> store_setting(const fs::path& file, std::string_view key, const Json& value) {
    std::lock_guard in_process(store_mutex);
    HUB_TRY_DECLARE(between_processes, platform::FileLock::acquire(sibling(file, ".lock")));

    Json settings = load_settings(file);
    if (value.is_null()) {
        settings.erase(std::string(key));
    } else {
        settings[std::string(key)] = value;
    }
    return platform::replace_file_durably(file, sibling(file, ".part"), written_form(settings));
}

}  // namespace hub::settings
