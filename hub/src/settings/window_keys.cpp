/*
 * Answers whether the window may read or write a settings key: keys that known_key finds follow
 * their own flags, others must have the ui. form.
 */
#include "settings/window_keys.hpp"

#include <algorithm>
#include <optional>

#include "settings/setting_keys.hpp"

namespace hub::settings {

namespace {

bool is_ui_key_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

// "ui." and at least one more character, 67 at most, from a small ASCII set.
bool is_ui_key(std::string_view key) {
    return key.size() >= 4 && key.size() <= 67 && key.starts_with("ui.") &&
           std::ranges::all_of(key.substr(3), is_ui_key_character);
}

}  // namespace

bool window_may_read(std::string_view key) {
    const std::optional<SettingKey> known = known_key(key);
    // A known key's flag is final: when it says no, the ui. form is not tried.
    return known ? known->window_reads : is_ui_key(key);
}

bool window_may_write(std::string_view key) {
    const std::optional<SettingKey> known = known_key(key);
    return known ? known->window_writes : is_ui_key(key);
}

}  // namespace hub::settings
