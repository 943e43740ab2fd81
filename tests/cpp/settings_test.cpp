#include "settings/settings_store.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "settings/window_keys.hpp"
#include "test_env.hpp"

namespace hub::settings {
namespace {

namespace fs = std::filesystem;

TEST(WindowKeys, OpenOnlyTheListedKeysAndUiKeys) {
    struct Case {
        std::string key;
        bool read;
        bool write;
    };
    const Case cases[] = {
        {"accountToken", false, false},
        {"accountSite", true, false},
        {"accountName", true, true},
        {"accountState", true, true},
        {"accountCache", true, true},
        {"uiTheme", true, true},
        {"titlebar", true, true},
        {"viewPrefs", true, true},
        {"Titlebar", false, false},
        {"ui.sidebar-width", true, true},
        {"ui.v2_layout", true, true},
        {"ui.a", true, true},
        {"ui.", false, false},
        {"UI.x", false, false},
        {"ui.a b", false, false},
        {"ui.é", false, false},
        {"ui." + std::string(64, 'x'), true, true},   // 67 characters
        {"ui." + std::string(65, 'x'), false, false},  // 68 characters
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(window_may_read(c.key), c.read);
        EXPECT_EQ(window_may_write(c.key), c.write);
    }
}

// The store works on any file path; where the file lives is settings_file_path's business.
class SettingsStore : public ::testing::Test {
protected:
    fs::path file() const { return root.path() / "settings.json"; }

    test::TempDir root;
};

TEST_F(SettingsStore, WritesMembersInByteOrderWithTwoSpaceIndentAndNoFinalNewline) {
    const fs::path settings = file();
    ASSERT_TRUE(store_setting(settings, "titlebar", "integrated").ok());
    EXPECT_EQ(test::read_file(settings), "{\n  \"titlebar\": \"integrated\"\n}");

    ASSERT_TRUE(store_setting(settings, "accountState", Json{{"z", 1}, {"a", Json::array()}, {"m", Json::object()}}).ok());
    ASSERT_TRUE(store_setting(settings, "Zeta", true).ok());
    EXPECT_EQ(test::read_file(settings),
              "{\n"
              "  \"Zeta\": true,\n"
              "  \"accountState\": {\n"
              "    \"a\": [],\n"
              "    \"m\": {},\n"
              "    \"z\": 1\n"
              "  },\n"
              "  \"titlebar\": \"integrated\"\n"
              "}");
}

TEST_F(SettingsStore, NullRemovesAKeyAndTheFileIsRewrittenAnyway) {
    const fs::path settings = file();
    ASSERT_TRUE(store_setting(settings, "uiTheme", "dark").ok());
    ASSERT_TRUE(store_setting(settings, "uiTheme", nullptr).ok());
    EXPECT_EQ(test::read_file(settings), "{}");

    fs::remove(settings);
    ASSERT_TRUE(store_setting(settings, "absent", nullptr).ok());
    EXPECT_EQ(test::read_file(settings), "{}");
}

TEST_F(SettingsStore, DamagedOrNonObjectFilesReadAsEmptyAndAreReplaced) {
    const fs::path settings = file();
    for (const std::string damaged : {"[1,2]", "{\"a\":", "\"text\"", "{\"a\":\"\xFF\"}", ""}) {
        SCOPED_TRACE(damaged);
        std::ofstream(settings, std::ios::binary) << damaged;
        EXPECT_EQ(load_settings(settings), Json::object());
        ASSERT_TRUE(store_setting(settings, "titlebar", "system").ok());
        EXPECT_EQ(test::read_file(settings), "{\n  \"titlebar\": \"system\"\n}");
    }
}

TEST_F(SettingsStore, OverlappingWritersInOneProcessLoseNoUpdate) {
    const fs::path settings = file();
    constexpr int threads = 6;
    constexpr int keys_each = 15;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([&, t] {
            for (int k = 0; k < keys_each; ++k) {
                EXPECT_TRUE(store_setting(settings, "ui.t" + std::to_string(t) + "k" + std::to_string(k), k).ok());
            }
        });
    }
    for (std::thread& writer : writers) writer.join();
    const Json stored = load_settings(settings);
    EXPECT_EQ(stored.size(), static_cast<std::size_t>(threads * keys_each));
}

}  // namespace
}  // namespace hub::settings
