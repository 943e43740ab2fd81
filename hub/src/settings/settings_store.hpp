#pragma once
// settings.json: one JSON object per user, each member one setting. Native code (the account client)
// uses these operations directly; the window goes through the key rules of window_keys.hpp.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "config/configuration.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

namespace hub::settings {

// Far above any real settings (a few kilobytes, nested a few levels), and at least what the bridge lets
// through: a value the page may send always fits. The depth counts the file's own object.
inline constexpr std::size_t max_settings_bytes = 8 * 1024 * 1024;
inline constexpr std::size_t max_settings_depth = 64;

inline constexpr std::string_view setting_too_deep = "The setting is nested too deeply.";
inline constexpr std::string_view settings_too_large = "The settings file would be too large.";

// The roaming configuration folder joined with the application identifier, then "settings.json".
// Creates the folder (and its parents) on every call, reads included.
// Fails with "Failed to resolve app config dir: ..." or "Failed to create app config dir: ...".
Result<std::filesystem::path> settings_file_path(const config::Configuration& configuration);

// The stored object; a missing, unreadable, damaged or non-object file reads as empty, and so does one
// past the limits above. Never fails.
Json load_settings(const std::filesystem::path& file);

// The stored value of `key`, or null; any failure to find or read the file also gives null. No key check.
Json read_setting(const config::Configuration& configuration, std::string_view key);

// Sets `key` to `value` (null removes it) and rewrites the whole file through "settings.json.part" and a
// rename. Read-change-write cycles are serialised, between threads and between processes, so no update is
// lost. No key check. Fails with setting_too_deep or settings_too_large past the limits above, else with
// the system's error text.
//
// A file that is there but does not read as settings (damaged, not an object, past the limits) is never
// overwritten: it is first made owner-only (it may hold a secret) and renamed to
// "settings.json.damaged-<UTC time>" beside it (damaged_file_suffix), and a line on standard error says so.
// A failure to rename it fails the write.
Result<void> store_setting(const std::filesystem::path& file, std::string_view key, const Json& value);

// Empties the text value of `key` in every damaged copy kept aside beside `file`, so that a secret removed
// from the settings does not live on there; the rest of each copy stays for the person to recover, and a
// copy that was changed is written again owner-only. Fails with the system's text.
Result<void> remove_from_kept_aside(const std::filesystem::path& file, std::string_view key);

// `text` with the text value of every member named `key` emptied, as a damaged copy needs it: no parser
// reads it, so the member is found by its spelling ("key", white space, ":", white space, then a text), and
// a text the copy's end cut off is emptied to that end. Nothing when no such member holds any character.
std::optional<std::string> without_text_values(std::string_view text, std::string_view key);

// ".damaged-20261215T233000Z" for that UTC time; "-2", "-3", ... follow when that name is taken.
std::string damaged_file_suffix(std::chrono::system_clock::time_point when);

// The file's written form: members in byte order of their keys, two-space indentation, no final newline.
// Objects and arrays nested past written_indented_levels are written on one line: the indentation grows
// with the depth, and writing every level out would make a deeply nested value's file grow with the
// square of its size.
inline constexpr std::size_t written_indented_levels = 8;
std::string written_form(const Json& settings);

}  // namespace hub::settings
