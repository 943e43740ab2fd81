#include "settings/settings_store.hpp"

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <vector>

#include "core/json_nesting.hpp"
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

// What the file's name holds.
struct Stored {
    Json settings = Json::object();
    // Something there did not read as settings and must be kept before the file is replaced. Also set
    // when the file could not even be examined (it may be missing): keeping it aside then finds nothing.
    bool damaged = false;
};

Stored read_stored(const fs::path& file) {
    const Result<std::uint64_t> size = platform::file_size(file);
    if (!size) return {.damaged = true};
    // An empty file holds nothing worth keeping.
    if (*size == 0) return {};
    if (*size > max_settings_bytes) return {.damaged = true};
    const Result<platform::PaddedBytes> bytes = platform::read_whole_file(file, 0);
    if (!bytes) return {.damaged = true};
    const std::string_view text = bytes->view();
    if (text.size() > max_settings_bytes || text_nested_deeper_than(text, max_settings_depth)) {
        return {.damaged = true};
    }
    // The parser refuses invalid UTF-8 as it refuses any other damage.
    Json settings = parse_json_text(text);
    if (settings.is_discarded() || !settings.is_object()) return {.damaged = true};
    return {.settings = std::move(settings)};
}

// Renames a damaged file out of the way under a name no other file has, so that its bytes survive.
Result<void> keep_aside(const fs::path& file) {
    // The copy keeps whatever it held, a token perhaps: nobody else may read it, whatever its mode was. A
    // file that is not ours, or no longer there, is kept aside as it is.
    (void)platform::make_owner_only(file);
    const std::string suffix = damaged_file_suffix(std::chrono::system_clock::now());
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const fs::path aside = sibling(file, attempt == 1 ? suffix : suffix + "-" + std::to_string(attempt));
        HUB_TRY_DECLARE(renamed, platform::rename_without_replacing(file, aside));
        switch (renamed) {
            case platform::Renamed::NothingThere:
                return {};
            case platform::Renamed::NameTaken:
                continue;
            case platform::Renamed::Done:
                std::cerr << "The settings file could not be read; it is kept as "
                          << platform::path_to_utf8_lossy(aside) << " and a new one is written.\n";
                return {};
        }
    }
    return fail("The damaged settings file could not be kept: every name for it is taken.");
}

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where the JSON text that starts at `from` (just past its opening quote) ends: at its closing quote, or at
// the end of `text` when it was cut off.
std::size_t end_of_text(std::string_view text, std::size_t from) {
    for (std::size_t at = from; at < text.size(); ++at) {
        if (text[at] == '\\') {
            ++at;
        } else if (text[at] == '"') {
            return at;
        }
    }
    return text.size();
}

// Writes `value` at indentation `level` (the file's object is level 1).
void write_value(const nlohmann::json& value, std::size_t level, std::string& out) {
    if (!value.is_structured() || value.empty() || level > written_indented_levels) {
        out += value.dump();
        return;
    }
    const bool object = value.is_object();
    out += object ? '{' : '[';
    bool first = true;
    for (auto member = value.begin(); member != value.end(); ++member) {
        out += first ? "\n" : ",\n";
        first = false;
        out.append(2 * level, ' ');
        if (object) {
            out += nlohmann::json(member.key()).dump();
            out += ": ";
        }
        write_value(*member, level + 1, out);
    }
    out += '\n';
    out.append(2 * (level - 1), ' ');
    out += object ? '}' : ']';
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

Json load_settings(const fs::path& file) { return read_stored(file).settings; }

Json read_setting(const config::Configuration& configuration, std::string_view key) {
    Result<fs::path> file = settings_file_path(configuration);
    if (!file) return nullptr;
    const Json settings = load_settings(file.value());
    const auto found = settings.find(std::string(key));
    return found == settings.end() ? Json(nullptr) : *found;
}

std::string damaged_file_suffix(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const sys_days day = floor<days>(when);
    const year_month_day date{day};
    const hh_mm_ss time{floor<seconds>(when - day)};
    char text[40];
    std::snprintf(text, sizeof text, ".damaged-%04d%02u%02uT%02d%02d%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

std::string written_form(const Json& settings) {
    // nlohmann::json keeps object members in a std::map: byte order of the keys, at every level.
    std::string out;
    write_value(nlohmann::json(settings), 1, out);
    return out;
}

Result<void> store_setting(const fs::path& file, std::string_view key, const Json& value) {
    // The file's object holds the value: one level more.
    if (value_nested_deeper_than(value, max_settings_depth - 1)) return fail(std::string(setting_too_deep));

    std::lock_guard in_process(store_mutex);
    HUB_TRY_DECLARE(between_processes, platform::FileLock::acquire(sibling(file, ".lock")));

    Stored stored = read_stored(file);
    if (value.is_null()) {
        stored.settings.erase(std::string(key));
    } else {
        stored.settings[std::string(key)] = value;
    }
    const std::string written = written_form(stored.settings);
    if (written.size() > max_settings_bytes) return fail(std::string(settings_too_large));
    if (stored.damaged) HUB_TRY(keep_aside(file));
    return platform::replace_file_durably(file, sibling(file, ".part"), written);
}

std::optional<std::string> without_text_values(std::string_view text, std::string_view key) {
    const std::string quoted_key = "\"" + std::string(key) + "\"";
    std::string out;
    bool changed = false;
    std::size_t copied = 0;
    for (std::size_t found = text.find(quoted_key); found != std::string_view::npos;
         found = text.find(quoted_key, found + 1)) {
        std::size_t at = found + quoted_key.size();
        while (at < text.size() && is_json_space(text[at])) ++at;
        if (at >= text.size() || text[at] != ':') continue;
        ++at;
        while (at < text.size() && is_json_space(text[at])) ++at;
        if (at >= text.size() || text[at] != '"') continue;
        const std::size_t start = at + 1;
        const std::size_t end = end_of_text(text, start);
        if (end == start) continue;
        out.append(text.substr(copied, start - copied));
        copied = end;
        changed = true;
        found = end;
    }
    if (!changed) return std::nullopt;
    out.append(text.substr(copied));
    return out;
}

Result<void> remove_from_kept_aside(const fs::path& file, std::string_view key) {
    const std::string prefix = platform::path_to_utf8_lossy(file.filename()) + ".damaged-";
    // Only regular files are read: anything else in a copy's place (a link among them) is not one of ours.
    std::vector<fs::path> copies;
    HUB_TRY(platform::visit_folder(file.parent_path(), [&](std::string_view name, platform::ListedKind kind) {
        if (name.starts_with(prefix) && !name.ends_with(".part") && kind == platform::FileKind::File) {
            copies.push_back(file.parent_path() / platform::path_from_utf8(name));
        }
        return true;
    }));
    std::lock_guard in_process(store_mutex);
    HUB_TRY_DECLARE(between_processes, platform::FileLock::acquire(sibling(file, ".lock")));
    for (const fs::path& copy : copies) {
        HUB_TRY_DECLARE(bytes, platform::read_whole_file(copy, 0));
        const std::optional<std::string> emptied = without_text_values(bytes.view(), key);
        if (!emptied) continue;
        HUB_TRY(platform::replace_file_durably(copy, sibling(copy, ".part"), *emptied));
    }
    return {};
}

}  // namespace hub::settings
