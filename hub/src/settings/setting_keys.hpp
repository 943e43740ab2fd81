#pragma once
// Every setting this system names, and what the window may do with each. Native code spells a key through
// this table; the window's rules (window_keys.cpp) are derived from it. Keys of the "ui." family are the
// window's own and follow a rule instead (window_keys.cpp).

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace hub::settings {

struct SettingKey {
    std::string_view name;
    bool window_reads = false;
    bool window_writes = false;
};

namespace keys {

inline constexpr SettingKey ui_theme{.name = "uiTheme", .window_reads = true, .window_writes = true};
// The caption's frame: "system" keeps the system's caption (frame/caption_preference.hpp).
inline constexpr SettingKey titlebar{.name = "titlebar", .window_reads = true, .window_writes = true};
inline constexpr SettingKey view_prefs{.name = "viewPrefs", .window_reads = true, .window_writes = true};
// The remembered account; the account client clears them when the account goes.
inline constexpr SettingKey account_name{.name = "accountName", .window_reads = true, .window_writes = true};
inline constexpr SettingKey account_state{.name = "accountState", .window_reads = true, .window_writes = true};
inline constexpr SettingKey account_cache{.name = "accountCache", .window_reads = true, .window_writes = true};
// Where the account lives: the page shows it, only the native side may change it.
inline constexpr SettingKey account_site{.name = "accountSite", .window_reads = true, .window_writes = false};
// Never the window's, in either direction: the token, and the site that issued the token kept beside it.
inline constexpr SettingKey account_token{.name = "accountToken"};
inline constexpr SettingKey account_token_site{.name = "accountTokenSite"};

}  // namespace keys

inline constexpr std::array known_keys{
    keys::ui_theme,      keys::titlebar,     keys::view_prefs,    keys::account_name,       keys::account_state,
    keys::account_cache, keys::account_site, keys::account_token, keys::account_token_site,
};

// The table's entry for `name`, compared exactly; nothing for a key this system does not name.
constexpr std::optional<SettingKey> known_key(std::string_view name) {
    const auto found = std::ranges::find(known_keys, name, &SettingKey::name);
    if (found == known_keys.end()) return std::nullopt;
    return *found;
}

}  // namespace hub::settings
