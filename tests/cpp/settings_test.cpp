/*
 * Covers which setting keys a window may read or write, and how the store reads, writes and
 * recovers settings.json. Most tests store a value and compare the file's exact bytes, since
 * layout and key order are part of what they pin. Others start from a damaged file and follow it
 * from being read as empty, through being set aside by the next write, to having a key's text
 * emptied in the copy. The rest cover the depth and size limits and overlapping writers.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <thread>

#include "settings/settings_store.hpp"
#include "settings/window_keys.hpp"
#include "test_env.hpp"

namespace hub::settings {
namespace {

namespace fs = std::filesystem;

TEST(WindowKeys, OpenOnlyTheListedKeysAndUiKeys) {
    // Reading and writing are judged separately: accountSite may be read but not written.
    struct Case {
        std::string key;
        bool read;
        bool write;
    };
    const Case cases[] = {
        {"accountToken", false, false},
        {"accountTokenSite", false, false},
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
        {"ui." + std::string(64, 'x'), true, true},    // 67 characters
        {"ui." + std::string(65, 'x'), false, false},  // 68 characters
        {"", false, false},
    };
    // Matching is exact and case matters. After "ui." at least one character must follow, and a
    // space or a non-ASCII letter closes the key.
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

    // The files a damaged settings.json was kept as, by name.
    std::map<std::string, std::string> kept_files() const {
        std::map<std::string, std::string> kept;
        for (const auto& entry : fs::directory_iterator(root.path())) {
            const std::string name = entry.path().filename().string();
            // The prefix stops before the dash and the time, so copies count whatever ending they
            // were given.
            if (name.starts_with("settings.json.damaged")) kept[name] = test::read_file(entry.path());
        }
        return kept;
    }

    test::TempDir root;
};

TEST_F(SettingsStore, WritesMembersInByteOrderWithTwoSpaceIndentAndNoFinalNewline) {
    const fs::path settings = file();
    ASSERT_TRUE(store_setting(settings, "titlebar", "integrated").ok());
    EXPECT_EQ(test::read_file(settings), "{\n  \"titlebar\": \"integrated\"\n}");

    ASSERT_TRUE(
        store_setting(settings, "accountState", Json{{"z", 1}, {"a", Json::array()}, {"m", Json::object()}}).ok());
    // 'Z' is 0x5A and 'a' is 0x61, so byte order puts Zeta ahead of accountState although it was
    // stored last.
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

    // With no file at all, removing an absent key still creates one that holds an empty object.
    fs::remove(settings);
    ASSERT_TRUE(store_setting(settings, "absent", nullptr).ok());
    EXPECT_EQ(test::read_file(settings), "{}");
}

TEST_F(SettingsStore, DamagedOrNonObjectFilesReadAsEmptyAndAreReplaced) {
    const fs::path settings = file();
    // The last one is an object, then a NUL, which the JSON library would read as the text's end.
    const std::string damaged_files[] = {
        "[1,2]", "{\"a\":", "\"text\"", "{\"a\":\"\xFF\"}", "", std::string("{\"a\":1}\0x", 9)};
    // The length 9 in the last entry counts the seven characters of {"a":1}, the NUL and the x. A
    // plain literal would stop at the NUL and be a valid object.
    for (const std::string& damaged : damaged_files) {
        SCOPED_TRACE(damaged);
        std::ofstream(settings, std::ios::binary) << damaged;
        // Damage is not reported to the reader: it gets an empty object, as it would for a missing
        // file.
        EXPECT_EQ(load_settings(settings), Json::object());
        ASSERT_TRUE(store_setting(settings, "titlebar", "system").ok());
        EXPECT_EQ(test::read_file(settings), "{\n  \"titlebar\": \"system\"\n}");
    }
}

// Builds JSON arrays inside each other: nested(2) is [[0]]. The depth counts the arrays alone,
// without whatever they are placed in.
std::string nested(std::size_t depth, const std::string& inner = "0") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST_F(SettingsStore, ADamagedFileIsKeptAsideBeforeTheNextWriteReplacesIt) {
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // nothing: no file
        bool kept;
    };
    // The nested case is one level over the limit, as its object adds a level to the arrays. The
    // size case is eight bytes over, from the JSON around the x's.
    const Case cases[] = {
        {"a write cut short", R"({"accountToken":"secret-tok)", true},
        {"a bad byte", "{\"accountToken\":\"\xFF\"}", true},
        {"an array", "[1,2]", true},
        {"nested past the limit", R"({"a":)" + nested(max_settings_depth) + "}", true},
        {"past the size limit", R"({"a":")" + std::string(max_settings_bytes, 'x') + R"("})", true},
        {"an empty file, with nothing to keep", "", false},
        {"no file", std::nullopt, false},
    };
    // Used with regex_match, so the whole name must fit: the first copy of a second carries
    // nothing after the Z.
    const std::regex kept_name(R"(settings\.json\.damaged-\d{8}T\d{6}Z)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps the count of copies at one and stops cases that run in the
        // same second from competing for a name.
        test::TempDir folder;
        const fs::path settings = folder.path() / "settings.json";
        if (c.bytes) folder.write_file("settings.json", *c.bytes);
        // Read ahead of the store call, which replaces the file.
        const Json before = load_settings(settings);

        testing::internal::CaptureStderr();
        const Result<void> stored = store_setting(settings, "uiTheme", "dark");
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(stored.ok()) << stored.error();
        EXPECT_EQ(test::read_file(settings), "{\n  \"uiTheme\": \"dark\"\n}");

        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            if (entry.path().filename().string().starts_with("settings.json.damaged")) kept.push_back(entry.path());
        }
        // Without bytes to save there must be neither a copy nor a message, though the write
        // itself has succeeded.
        if (!c.kept) {
            EXPECT_EQ(before, Json::object());
            EXPECT_TRUE(kept.empty());
            EXPECT_EQ(said, "");
            continue;
        }
        EXPECT_EQ(before, Json::object());
        ASSERT_EQ(kept.size(), 1u);
        const std::string name = kept[0].filename().string();
        EXPECT_TRUE(std::regex_match(name, kept_name)) << name;
        // The copy must match byte for byte, including the file past the size limit.
        EXPECT_EQ(test::read_file(kept[0]), *c.bytes);
        EXPECT_NE(said.find("it is kept as "), std::string::npos) << said;
        // The message has to give the name the copy really got, so the person can find it.
        EXPECT_NE(said.find(name + " and a new one is written.\n"), std::string::npos) << said;
    }
}

TEST_F(SettingsStore, DamagedFilesKeptInTheSameSecondGetNamesOfTheirOwn) {
    const fs::path settings = file();
    const std::string damaged[] = {"{\"first\":", "{\"second\":", "{\"third\":"};
    // Three rounds normally fall within one second, where the time in the name alone would be the
    // same for all of them.
    for (const std::string& bytes : damaged) {
        std::ofstream(settings, std::ios::binary) << bytes;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(store_setting(settings, "uiTheme", "dark").ok());
        testing::internal::GetCapturedStderr();
    }
    std::set<std::string> kept_bytes;
    for (const auto& [name, bytes] : kept_files()) kept_bytes.insert(bytes);
    // Compares contents, since the later names are not fixed here. A copy that overwrote another
    // would leave fewer than three.
    EXPECT_EQ(kept_bytes, (std::set<std::string>{damaged[0], damaged[1], damaged[2]}));
}

// A damaged copy kept aside may hold the token: signing out empties its text there, found by its spelling
// since no parser reads the copy, and keeps every other byte for the person to recover.
TEST(WithoutTextValues, EmptiesEveryTextOfTheKeyAndKeepsTheRest) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> emptied;  // nothing: nothing to change
    };
    const Case cases[] = {
        {"a member among others", R"({"accountToken": "t0k", "uiTheme": "dark")",
         R"({"accountToken": "", "uiTheme": "dark")"},
        {"cut off inside the text", R"({"uiTheme":"dark","accountToken":"t0k)",
         R"({"uiTheme":"dark","accountToken":")"},
        {"escaped quotes and backslashes", "{\"accountToken\" :\t\"a\\\"b\\\\\", \"x\": 1}",
         "{\"accountToken\" :\t\"\", \"x\": 1}"},
        {"every occurrence", R"([{"accountToken":"a"},{"accountToken":"b"}])",
         R"([{"accountToken":""},{"accountToken":""}])"},
        {"already empty", R"({"accountToken":""})", std::nullopt},
        {"not a text", R"({"accountToken": 7})", std::nullopt},
        {"the name as a value", R"({"note": "accountToken", "x": "y"})", std::nullopt},
        {"a longer name", R"({"xaccountToken":"t"})", std::nullopt},
        {"cut off after the name", R"({"accountToken")", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cut-off case ends as "accountToken":" because no closing quote is invented. In the
        // escaped case the quote after the single backslash does not end the text, but the one
        // after the pair does.
        EXPECT_EQ(without_text_values(c.text, "accountToken"), c.emptied);
    }
}

TEST_F(SettingsStore, RemovingAKeyFromKeptAsideCopiesLeavesEverythingElse) {
    // The text has no closing quote or brace, so the store call below sets the file aside with the
    // token still in it.
    const std::string damaged = R"({"uiTheme":"dark","accountToken":"secret-tok)";
    root.write_file("settings.json", damaged);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(store_setting(file(), "uiTheme", "light").ok());
    testing::internal::GetCapturedStderr();
    // A copy without the key, which must come through unchanged.
    root.write_file("settings.json.damaged-20260101T000000Z", R"({"accountCache":{"name":"Ada"})");
    // Has the same ending but another file's name, so it must be left alone even though it holds
    // the key.
    root.write_file("unrelated.damaged-20260101T000000Z", R"({"accountToken":"kept")");

    const Result<void> removed = remove_from_kept_aside(file(), "accountToken");
    ASSERT_TRUE(removed.ok()) << removed.error();
    std::set<std::string> kept_bytes;
    for (const auto& [name, bytes] : kept_files()) kept_bytes.insert(bytes);
    EXPECT_EQ(kept_bytes,
              (std::set<std::string>{R"({"uiTheme":"dark","accountToken":")", R"({"accountCache":{"name":"Ada"})"}));
    EXPECT_EQ(test::read_file(root.path() / "unrelated.damaged-20260101T000000Z"), R"({"accountToken":"kept")");
    // The current settings.json is not a copy and must not be touched by the clean-up.
    EXPECT_EQ(test::read_file(file()), "{\n  \"uiTheme\": \"light\"\n}");
}

TEST(DamagedFileSuffix, IsTheUtcTimeToTheSecond) {
    using namespace std::chrono;
    struct Case {
        sys_days day;
        milliseconds time;
        const char* suffix;
    };
    const Case cases[] = {
        {2026y / December / 15, hours(23) + minutes(30), ".damaged-20261215T233000Z"},
        {1999y / January / 2, hours(3) + minutes(4) + seconds(5) + milliseconds(999), ".damaged-19990102T030405Z"},
        {2000y / February / 29, milliseconds(0), ".damaged-20000229T000000Z"},
    };
    for (const Case& c : cases) {
        // A time of 03:04:05.999 gives 030405: the fraction is cut off and not rounded up.
        EXPECT_EQ(damaged_file_suffix(c.day + c.time), c.suffix);
    }
}

TEST_F(SettingsStore, RefusesValuesPastTheLimitsAndKeepsTheFile) {
    const fs::path settings = file();
    // The file's own object is one level: a value may nest one level less than the file.
    const Json deepest = Json::parse(nested(max_settings_depth - 1));
    // Exactly at the limit, with max_settings_depth - 1 arrays inside the file's object, so it
    // must be accepted and read back whole.
    ASSERT_TRUE(store_setting(settings, "ui.deep", deepest).ok());
    EXPECT_EQ(load_settings(settings)["ui.deep"], deepest);
    const std::string stored = test::read_file(settings);

    struct Case {
        const char* name;
        Json value;
        std::string_view error;
    };
    // The second value fills the size limit by itself, so the key and punctuation around it take
    // the file over.
    const Case cases[] = {
        {"one level deeper", Json::parse(nested(max_settings_depth)), setting_too_deep},
        {"a file past the size limit", std::string(max_settings_bytes, 'x'), settings_too_large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Goes to a key that is not in the file yet, so even a partly applied write would show in
        // the bytes compared below.
        const Result<void> refused = store_setting(settings, "ui.other", c.value);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error(), c.error);
        EXPECT_EQ(test::read_file(settings), stored);
    }
}

TEST_F(SettingsStore, DeepValuesAreWrittenInSpaceLinearInTheirSize) {
    // 100,000 numbers 62 levels down: indented all the way, each would take a line of 124 spaces.
    Json value = Json::array();
    for (int i = 0; i < 100'000; ++i) value.push_back(i % 10);
    // Wraps the inner array 61 times, which makes 62 arrays in all.
    for (int level = 1; level < 62; ++level) value = Json::array({std::move(value)});
    const fs::path settings = file();
    ASSERT_TRUE(store_setting(settings, "ui.wide", value).ok());
    // The compact form is 200,123 bytes: 100,000 digits, 99,999 commas and 124 brackets. The file
    // may therefore take up to about 400,000, while a full indent for each number would need over
    // ten million.
    EXPECT_LT(fs::file_size(settings), 2 * value.dump().size());
    EXPECT_EQ(load_settings(settings)["ui.wide"], value);

    // Up to the indented levels the layout is as for any other file; past them, one line.
    const std::string written = written_form(Json{{"k", Json::parse(nested(8))}});
    std::string expected = "{\n  \"k\": ";
    // Level 1 is the object, so the arrays start at level 2. The first pass adds a bracket, a line
    // break and four spaces.
    for (std::size_t level = 2; level <= written_indented_levels; ++level) {
        expected += "[\n" + std::string(2 * level, ' ');
    }
    expected += "[0]";  // the ninth level
    // Closes from the inside out. Each bracket stands one step left of its contents, so the last
    // one has two spaces, in line with the key.
    for (std::size_t level = written_indented_levels; level >= 2; --level) {
        expected += "\n" + std::string(2 * (level - 1), ' ') + "]";
    }
    expected += "\n}";
    EXPECT_EQ(written, expected);
}

TEST_F(SettingsStore, OverlappingWritersInOneProcessLoseNoUpdate) {
    const fs::path settings = file();
    constexpr int threads = 6;
    constexpr int keys_each = 15;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([&, t] {
            for (int k = 0; k < keys_each; ++k) {
                // Each thread writes keys of its own. A writer that saved a file it had read
                // before another's write would drop that other key.
                EXPECT_TRUE(store_setting(settings, "ui.t" + std::to_string(t) + "k" + std::to_string(k), k).ok());
            }
        });
    }
    // All writers must be done before the file is counted, and before the variables they hold by
    // reference go away.
    for (std::thread& writer : writers) writer.join();
    const Json stored = load_settings(settings);
    // Six threads with 15 keys each must leave 90 members.
    EXPECT_EQ(stored.size(), static_cast<std::size_t>(threads * keys_each));
}

}  // namespace
}  // namespace hub::settings
