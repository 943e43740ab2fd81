#include "settings/window_keys.hpp"

#include <algorithm>
#include <array>

namespace hub::settings {

namespace {

constexpr std::array<std::string_view, 6> open_both_ways{
    "uiTheme", "titlebar", "viewPrefs", "accountName", "accountState", "accountCache",
};

// Read by the page, written only by the native account client.
constexpr std::string_view read_only = "accountSite";

bool is_ui_key_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

// "ui." and at least one more character, 67 at most, from a small ASCII set.
bool is_ui_key(std::string_view key) {
    return key.size() >= 4 && key.size() <= 67 && key.starts_with("ui.") &&
           std::ranges::all_of(key.substr(3), is_ui_key_character);
}

bool open_to_window(std::string_view key) {
    return std::ranges::find(open_both_ways, key) != open_both_ways.end() || is_ui_key(key);
}

}  // namespace

bool window_may_read(std::string_view key) { return open_to_window(key) || key == read_only; }

bool window_may_write(std::string_view key) { return open_to_window(key); }

}  // namespace hub::settings
