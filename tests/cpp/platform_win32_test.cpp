// The Windows implementation of the platform layer, and app discovery on top of it, against the real
// system: real files in a temporary folder, real environment variables of this process.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "apps/discovery.hpp"
#include "platform/os_error.hpp"
#include "platform/platform.hpp"
#include "settings/settings_store.hpp"
#include "test_env.hpp"

namespace hub {
namespace {

namespace fs = std::filesystem;
using platform::OsString;

TEST(Win32Environment, TellsUnsetFromEmptyAndReturnsTheValueAsStored) {
    struct Case {
        const char* name;
        std::optional<std::wstring> value;
    };
    const Case cases[] = {
        {"unset", std::nullopt},
        {"set but empty", L""},
        {"untrimmed", L"  C:\\Program Files\\x ; "},
        {"not ASCII", L"C:\\Users\\J\u00f6rg\\\u65e5\u672c"},
        // Around the first buffer's size, and far beyond it: the value has to be asked for again.
        {"63 characters", std::wstring(63, L'a')},
        {"64 characters", std::wstring(64, L'b')},
        {"65 characters", std::wstring(65, L'c')},
        {"the longest value Windows allows", std::wstring(32766, L'd')},
    };
    test::ScopedEnv env;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.set("ULVANOR_HUB_TEST_VALUE", c.value);
        const std::optional<OsString> read = platform::environment_variable("ULVANOR_HUB_TEST_VALUE");
        ASSERT_EQ(read.has_value(), c.value.has_value());
        if (read) {
            EXPECT_EQ(read->size(), c.value->size());
            EXPECT_TRUE(*read == *c.value);  // not printed: some are long
        }
    }
}

TEST(Win32Environment, NamesAreCaseInsensitive) {
    // Windows itself usually spells it "Path"; discovery asks for "PATH".
    test::ScopedEnv env;
    env.set("Ulvanor_Hub_Test_Path", std::optional<OsString>(L"C:\\bin"));
    EXPECT_EQ(platform::environment_variable("ULVANOR_HUB_TEST_PATH"), OsString(L"C:\\bin"));
}

TEST(Win32Environment, LocalAppDataIsOnlyTheVariable) {
    test::ScopedEnv env;
    env.set("LOCALAPPDATA", fs::path(L"D:\\Data\\Local"));
    EXPECT_EQ(platform::local_app_data(), fs::path(L"D:\\Data\\Local"));
    env.unset("LOCALAPPDATA");
    EXPECT_EQ(platform::local_app_data(), std::nullopt);
}

TEST(Win32SearchPath, SplitsByTheWindowsRule) {
    struct Case {
        const char* name;
        std::wstring list;
        std::vector<std::wstring> folders;
    };
    const Case cases[] = {
        {"semicolons", L"C:\\a;D:\\b", {L"C:\\a", L"D:\\b"}},
        {"colons belong to the folder", L"C:\\a:b", {L"C:\\a:b"}},
        {"quotes hold a semicolon", L"\"C:\\odd;name\";C:\\b", {L"C:\\odd;name", L"C:\\b"}},
        {"empty entries stay", L";C:\\a;;", {L"", L"C:\\a", L"", L""}},
        {"empty list", L"", {L""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::split_search_path(c.list), c.folders);
    }
}

TEST(Win32ExecutableName, AppendsExeToTheUtf8Stem) {
    EXPECT_EQ(platform::executable_file_name("ulvanorivra").native(), L"ulvanorivra.exe");
    EXPECT_EQ(platform::executable_file_name("ulvanor-\xc3\xa4rger").native(), L"ulvanor-\u00e4rger.exe");
}

// Larger than the default stack of a Windows program (2 MiB with this toolchain).
constexpr std::size_t big_frame = 6u << 20;
constexpr std::size_t page = 4096;

// Writes to every page of a large local array and answers how many read back intact.
[[gnu::noinline]] std::size_t touch_big_frame() {
    volatile unsigned char frame[big_frame];
    for (std::size_t i = 0; i < big_frame; i += page) frame[i] = static_cast<unsigned char>(i / page);
    std::size_t intact = 0;
    for (std::size_t i = 0; i < big_frame; i += page) intact += frame[i] == static_cast<unsigned char>(i / page);
    return intact;
}

TEST(Win32Thread, RunsTheTaskOnItsOwnThreadWithTheStackAsked) {
    std::thread::id task_thread;
    std::size_t intact_pages = 0;
    const Result<void> ran = platform::run_on_thread_with_stack(8u << 20, [&] {
        task_thread = std::this_thread::get_id();
        intact_pages = touch_big_frame();
    });
    ASSERT_TRUE(ran.ok()) << ran.error();
    EXPECT_NE(task_thread, std::thread::id());
    EXPECT_NE(task_thread, std::this_thread::get_id());
    EXPECT_EQ(intact_pages, big_frame / page);
}

// A PATH value from a pattern in which every "%R" stands for the given folder.
OsString search_path(std::wstring_view pattern, const fs::path& root) {
    OsString list;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.substr(i, 2) == L"%R") {
            list += root.native();
            ++i;
        } else {
            list.push_back(pattern[i]);
        }
    }
    return list;
}

TEST(Win32Discovery, FindsTheExecutableUnderProgramsOrOnThePath) {
    struct Case {
        const char* name;
        std::vector<std::wstring> files;    // relative to a fresh temporary folder
        std::vector<std::wstring> folders;  // likewise
        std::wstring path;                  // PATH, with "%R" for that folder
        std::optional<std::wstring> found;  // relative to it
    };
    const std::wstring programs = L"Local\\Programs\\UlvanorTabix\\";
    const Case cases[] = {
        {"installed for the user", {programs + L"ulvanortabix.exe"}, {}, L"", programs + L"ulvanortabix.exe"},
        {"a folder of that name is not the program", {}, {programs + L"ulvanortabix.exe"}, L"", std::nullopt},
        {"the file needs the .exe suffix", {programs + L"ulvanortabix"}, {}, L"", std::nullopt},
        {"a folder does not hide a file further on",
         {L"bin\\ulvanortabix.exe"},
         {programs + L"ulvanortabix.exe"},
         L"%R\\bin",
         L"bin\\ulvanortabix.exe"},
        {"a quoted PATH entry holding ';'",
         {L"odd;name\\ulvanortabix.exe"},
         {},
         L"%R\\missing;\"%R\\odd;name\";%R\\bin",
         L"odd;name\\ulvanortabix.exe"},
        {"the quoted entry is one folder, not two",
         {L"odd\\ulvanortabix.exe"},
         {L"odd;name"},
         L"\"%R\\odd;name\"",
         std::nullopt},
        {"empty entries and quoted plain folders",
         {L"bin\\ulvanortabix.exe"},
         {},
         L";;\"%R\\missing\";;\"%R\\bin\";",
         L"bin\\ulvanortabix.exe"},
    };
    const apps::CatalogueEntry& tabix = *apps::find_app("tabix");
    const std::string tabix_installed =
        R"([{"slug":"tabix","name":"UlvanorTabix","description":"Spreadsheets","installed":true}])";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempDir root;
        for (const std::wstring& file : c.files) root.write_file(file);
        for (const std::wstring& folder : c.folders) fs::create_directories(root.path() / folder);
        test::ScopedEnv env;
        env.set("LOCALAPPDATA", root.path() / L"Local").set("PATH", std::optional(search_path(c.path, root.path())));

        const std::optional<fs::path> expected =
            c.found ? std::optional(root.path() / *c.found) : std::optional<fs::path>();
        EXPECT_EQ(apps::find_executable(tabix), expected);
        EXPECT_EQ(apps::installed_apps().dump(), c.found ? tabix_installed : "[]");
    }
}

// A link planted where the settings store writes its temporary or takes its lock is never followed: the
// temporary's name is removed and the write goes on; the lock is refused.
TEST(Win32SettingsLinks, APlantedLinkIsNeverFollowed) {
    struct Case {
        const char* name;
        const wchar_t* at;
        bool refused;
    };
    const Case cases[] = {
        {"a link at the temporary", L"settings.json.part", false},
        {"a link at the lock", L"settings.json.lock", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir root;
        const fs::path settings = root.write_file("settings.json", "{}");
        const fs::path victim = root.write_file("victim", "precious");
        const fs::path planted = root.path() / c.at;
        const bool linked =
            CreateSymbolicLinkW(planted.c_str(), victim.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
        const DWORD attributes = GetFileAttributesW(planted.c_str());
        if (!linked || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
            // FIXME: Wine 8 answers CreateSymbolicLinkW with success and makes nothing, and a link needs
            // developer mode or a privilege on Windows: these cases run only where a link can be made.
            GTEST_SKIP() << "no symbolic link could be made here";
        }
        const Result<void> stored = settings::store_setting(settings, "uiTheme", "dark");
        EXPECT_EQ(test::read_file(victim), "precious");
        if (c.refused) {
            ASSERT_FALSE(stored.ok());
            EXPECT_EQ(stored.error(), platform::os_error_message(ERROR_CANT_RESOLVE_FILENAME));
            EXPECT_EQ(test::read_file(settings), "{}");
        } else {
            ASSERT_TRUE(stored.ok()) << stored.error();
            EXPECT_EQ(test::read_file(settings), "{\n  \"uiTheme\": \"dark\"\n}");
        }
    }
}

}  // namespace
}  // namespace hub
