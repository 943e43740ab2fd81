/*
 * Lets the window read and write settings by key. Each handler asks the window's rules about the
 * key before it reaches the store, and reading and writing are asked separately, because a key
 * such as accountSite is marked readable but not writable.
 */
#include "settings/settings_commands.hpp"

#include "settings/settings_store.hpp"
#include "settings/window_keys.hpp"

namespace hub::settings {

namespace {

constexpr std::string_view not_available = "That setting is not available to the window.";

Result<Json> get_setting(const config::Configuration& configuration, const bridge::Arguments& args) {
    const std::string& key = args.text("key");
    if (!window_may_read(key)) return fail(std::string(not_available));
    return read_setting(configuration, key);
}

Result<Json> set_setting(const config::Configuration& configuration, const bridge::Arguments& args) {
    const std::string& key = args.text("key");
    // Checked before the file path is worked out, so a refused key never gets as far as the
    // settings file.
    if (!window_may_write(key)) return fail(std::string(not_available));
    Result<std::filesystem::path> file = settings_file_path(configuration);
    if (!file) return fail(file.error());
    if (Result<void> stored = store_setting(file.value(), key, args.any("value")); !stored) {
        return fail(stored.error());
    }
    return Json(nullptr);
}

}  // namespace

// Both handlers capture the configuration by reference, so it must outlive every call made through
// the table; a temporary passed here would leave them dangling.
void register_commands(bridge::CommandTable& table, const config::Configuration& configuration) {
    table.add({.name = "get_setting",
               .runs = bridge::Runs::Main,
               .params = {{"key", bridge::ArgKind::Text}},
               .run = [&configuration](const bridge::CallContext&, const bridge::Arguments& args) {
                   return get_setting(configuration, args);
               }});
    table.add({.name = "set_setting",
               .runs = bridge::Runs::Main,
               .params = {{"key", bridge::ArgKind::Text}, {"value", bridge::ArgKind::Any}},
               .run = [&configuration](const bridge::CallContext&, const bridge::Arguments& args) {
                   return set_setting(configuration, args);
               }});
}

}  // namespace hub::settings
