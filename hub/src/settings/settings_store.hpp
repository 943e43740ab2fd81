#pragma once
// settings.json: one JSON object per user, each member one setting. Native code (the account client)
// uses these operations directly; the window goes through the key rules of window_keys.hpp.

#include <filesystem>
#include <string_view>

#include "config/configuration.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

namespace hub::settings {

// The roaming configuration folder joined with the application identifier, then "settings.json".
// Creates the folder (and its parents) on every call, reads included.
// Fails with "Failed to resolve app config dir: ..." or "Failed to create app config dir: ...".
Result<std::filesystem::path> settings_file_path(const config::Configuration& configuration);

// The stored object; a missing, unreadable, damaged or non-object file reads as empty. Never fails.
Json load_settings(const std::filesystem::path& file);

// The stored value of `key`, or null; any failure to find or read the file also gives null. No key check.
Json read_setting(const config::Configuration& configuration, std::string_view key);

// Sets `key` to `value` (null removes it) and rewrites the whole file through "settings.json.part" and a
// rename. Read-change-write cycles are serialised, between threads and between processes, so no update is
// lost. No key check. Fails with the system's error text.
Result<void> store_setting(const std::filesystem::path& file, std::string_view key, const Json& value);

// The file's written form: members in byte order of their keys, two-space indentation, no final newline.
std::string written_form(const Json& settings);

}  // namespace hub::settings
