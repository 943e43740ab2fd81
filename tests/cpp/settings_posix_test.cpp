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

// Someone who can write in the config folder plants a link where the store writes its temporary or takes its
// lock. The store must not write through it: the temporary's name is the store's own scratch file, so
// what has that name is removed (which never touches a link's target) and the write goes on; the lock's
// name may be held by another writer and is not removed, so the write fails with the system's text.
TEST(SettingsLinks, APlantedLinkIsNeverFollowed) {
    enum class Plant { SymbolicLink, DanglingLink, HardLink };
    struct Case {
        const char* name;
        const char* at;
        Plant plant;
        std::string error;  // empty: the write succeeds
    };
    const Case cases[] = {
        {"a link at the temporary", "settings.json.part", Plant::SymbolicLink, ""},
        {"a dangling link at the temporary", "settings.json.part", Plant::DanglingLink, ""},
        {"a hard link at the temporary", "settings.json.part", Plant::HardLink, ""},
        {"a link at the lock", "settings.json.lock", Plant::SymbolicLink,
         "Too many levels of symbolic links (os error 40)"},
        {"a dangling link at the lock", "settings.json.lock", Plant::DanglingLink,
         "Too many levels of symbolic links (os error 40)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir root;
        const fs::path settings = root.write_file("config/settings.json", "{\n  \"uiTheme\": \"light\"\n}");
        const fs::path victim = root.write_file("victim", "precious");
        const fs::path planted = root.path() / "config" / c.at;
        const fs::path missing = root.path() / "created-through-the-link";
        switch (c.plant) {
            case Plant::SymbolicLink:
                fs::create_symlink(victim, planted);
                break;
            case Plant::DanglingLink:
                fs::create_symlink(missing, planted);
                break;
            case Plant::HardLink:
                fs::create_hard_link(victim, planted);
                break;
        }

        const Result<void> stored = store_setting(settings, "uiTheme", "dark");
        EXPECT_EQ(test::read_file(victim), "precious");
        EXPECT_FALSE(fs::exists(fs::symlink_status(missing)));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(settings)));
        if (c.error.empty()) {
            ASSERT_TRUE(stored.ok()) << stored.error();
            EXPECT_EQ(test::read_file(settings), "{\n  \"uiTheme\": \"dark\"\n}");
        } else {
            ASSERT_FALSE(stored.ok());
            EXPECT_EQ(stored.error(), c.error);
            EXPECT_EQ(test::read_file(settings), "{\n  \"uiTheme\": \"light\"\n}");
        }
    }
}

}  // namespace
}  // namespace hub::settings
