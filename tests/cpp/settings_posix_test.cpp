// Where settings.json lives on systems with XDG base folders; Windows asks its known-folder service.

#include <gtest/gtest.h>

#include "settings/settings_store.hpp"
#include "test_env.hpp"

namespace hub::settings {
namespace {

namespace fs = std::filesystem;

TEST(SettingsPath, LivesInTheConfigFolderUnderTheIdentifierAndIsCreatedOnEveryCall) {
    test::TempDir root;
    test::ScopedEnv env;
    const std::string identifier = config::configuration().identity.identifier;
    struct Case {
        const char* name;
        std::optional<fs::path> xdg_config_home;
        fs::path expected_folder;
    };
    const Case cases[] = {
        {"XDG_CONFIG_HOME", root.path() / "xdg", root.path() / "xdg" / identifier},
        {"empty XDG_CONFIG_HOME means unset", fs::path(), root.path() / "home/.config" / identifier},
        {"HOME/.config", std::nullopt, root.path() / "home/.config" / identifier},
    };
    env.set("HOME", root.path() / "home");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.xdg_config_home) {
            env.set("XDG_CONFIG_HOME", *c.xdg_config_home);
        } else {
            env.unset("XDG_CONFIG_HOME");
        }
        Result<fs::path> path = settings_file_path(config::configuration());
        ASSERT_TRUE(path.ok()) << path.error();
        EXPECT_EQ(path.value(), c.expected_folder / "settings.json");
        EXPECT_TRUE(fs::is_directory(c.expected_folder));
    }
}

TEST(SettingsPath, ReadSettingFindsWhatWasStored) {
    test::TempDir root;
    test::ScopedEnv env;
    env.set("XDG_CONFIG_HOME", root.path());
    EXPECT_EQ(read_setting(config::configuration(), "viewPrefs"), nullptr);
    Result<fs::path> path = settings_file_path(config::configuration());
    ASSERT_TRUE(path.ok());
    ASSERT_TRUE(store_setting(path.value(), "viewPrefs", Json{{"dense", true}}).ok());
    EXPECT_EQ(read_setting(config::configuration(), "viewPrefs"), (Json{{"dense", true}}));
}

TEST(SettingsPath, FailsWhenTheFolderCannotBeResolvedOrCreated) {
    test::TempDir root;
    test::ScopedEnv env;
    env.unset("XDG_CONFIG_HOME").unset("HOME");
    Result<fs::path> unresolved = settings_file_path(config::configuration());
    ASSERT_FALSE(unresolved.ok());
    EXPECT_EQ(unresolved.error(), "Failed to resolve app config dir: neither XDG_CONFIG_HOME nor HOME is set");

    env.set("XDG_CONFIG_HOME", root.write_file("not-a-folder", "x"));
    Result<fs::path> blocked = settings_file_path(config::configuration());
    ASSERT_FALSE(blocked.ok());
    EXPECT_EQ(blocked.error(), "Failed to create app config dir: Not a directory (os error 20)");
    EXPECT_EQ(read_setting(config::configuration(), "titlebar"), nullptr);
}

}  // namespace
}  // namespace hub::settings
