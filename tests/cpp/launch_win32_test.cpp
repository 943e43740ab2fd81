// Starting processes on Windows for real: argv-echo (built beside this test program) is started through
// the platform layer and reports the arguments its C runtime parsed back out of our command line.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "apps/launch.hpp"
#include "core/json.hpp"
#include "platform/os_error.hpp"
#include "platform/process.hpp"
#include "test_env.hpp"

namespace hub {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path beside_this_program(const wchar_t* file_name) {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return fs::path(path).parent_path() / file_name;
}

// The started program runs on its own: its record appears some time after start_process answered, and
// a file that has only just appeared may not be readable in full yet.
std::optional<Json> wait_for_record(const fs::path& file) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(file, std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        Json record = Json::parse(text, nullptr, false);
        if (!record.is_discarded()) return record;
        std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
}

class Win32StartProcess : public ::testing::Test {
protected:
    // Starts argv-echo with the arguments and answers what it recorded.
    std::optional<Json> echo(const std::vector<std::string>& arguments) {
        const fs::path record = folder.path() / ("run-" + std::to_string(++runs) + ".json");
        test::ScopedEnv env;
        env.set("ULVANOR_ARGV_ECHO_RECORD", record);
        if (const auto started = platform::start_process(beside_this_program(L"argv-echo.exe"), arguments); !started) {
            ADD_FAILURE() << started.error();
            return std::nullopt;
        }
        return wait_for_record(record);
    }

    test::TempDir folder;
    int runs = 0;
};

TEST_F(Win32StartProcess, TheProgramParsesBackEveryArgumentExactly) {
    const std::vector<std::string> arguments = {
        "plain",
        "two words",
        "",
        "tab\there",
        R"(say "hi")",
        R"(")",
        R"("")",
        R"(\)",
        R"(C:\Users\Ada\ends in a backslash\)",
        R"(C:\no\spaces\)",
        R"(\\server\share\two backslashes\\)",
        R"(back\"slash before a quote)",
        R"(many\\\"before a quote)",
        R"(a\\b\c)",
        "  leading and trailing  ",
        "ends in a quote\"",
        "J\xc3\xb6rg \xe6\x97\xa5\xe6\x9c\xac.ivra",
    };
    for (const std::string& argument : arguments) {
        SCOPED_TRACE(argument);
        const std::optional<Json> run = echo({argument});
        ASSERT_TRUE(run.has_value());
        EXPECT_EQ(run->at("argv"), Json::array({argument}));
    }
    // Several at once: no argument spills into the next.
    const std::optional<Json> all = echo(arguments);
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->at("argv"), Json(arguments));
    const std::optional<Json> none = echo({});
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->at("argv"), Json::array());
}

TEST_F(Win32StartProcess, InheritsTheWorkingFolderAndStandardOutput) {
    const fs::path working = folder.path() / L"working folder";
    fs::create_directories(working);
    const fs::path output = folder.path() / L"standard output.txt";
    // Not inheritable, as our own handles often are not: the child still has to get it.
    const HANDLE file = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const HANDLE our_output = GetStdHandle(STD_OUTPUT_HANDLE);
    const fs::path previous = fs::current_path();
    SetStdHandle(STD_OUTPUT_HANDLE, file);
    fs::current_path(working);
    const std::optional<Json> run = echo({});
    fs::current_path(previous);
    SetStdHandle(STD_OUTPUT_HANDLE, our_output);
    CloseHandle(file);

    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->at("cwd"), utf8(working));
    std::ifstream said(output, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(said), {}), "argv-echo ran\n");
}

TEST_F(Win32StartProcess, PassesOnNoHandleOfOursButTheStandardOnes) {
    // Inheritable, as a library may leave its own: the child still must not get it.
    SECURITY_ATTRIBUTES inheritable{
        .nLength = sizeof(SECURITY_ATTRIBUTES), .lpSecurityDescriptor = nullptr, .bInheritHandle = TRUE};
    const fs::path held = folder.path() / L"held open.txt";
    const HANDLE file = CreateFileW(held.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const std::string value = std::to_string(reinterpret_cast<std::uintptr_t>(file));
    test::ScopedEnv env;
    env.set("ULVANOR_ARGV_ECHO_HANDLES", value);
    const std::optional<Json> run = echo({});
    CloseHandle(file);

    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->at("handles"), (Json{{value, nullptr}}));
}

TEST(Win32StartApp, AFileThatIsNoProgramCannotBeOpened) {
    const test::TempDir local;
    local.write_file(L"UlvanorIvra\\ulvanorivra.exe", "plain text, no program\r\n");
    test::ScopedEnv env;
    env.set("LOCALAPPDATA", local.path()).set("PATH", local.path() / L"empty");
    const Result<void> result = apps::launch_app("ivra");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Could not open UlvanorIvra: " + platform::os_error_message(ERROR_BAD_EXE_FORMAT));
}

TEST(Win32LocalUser, AnUnpairedSurrogateIsNotAName) {
    struct Case {
        const char* name;
        std::wstring user;
        std::string greeted;
    };
    const Case cases[] = {
        {"a pair", L"Ada \xD83D\xDE00", "Ada \xf0\x9f\x98\x80"},
        {"not ASCII", L"J\u00f6rg", "J\xc3\xb6rg"},
        {"a high half alone", L"Ada\xD83D", "Bob"},
        {"a low half alone",
         L"\xDE00"
         L"Ada",
         "Bob"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedEnv env;
        env.set("USER", std::optional(c.user)).set("USERNAME", std::optional<std::wstring>(L"Bob"));
        EXPECT_EQ(apps::local_user(), c.greeted);
    }
}

}  // namespace
}  // namespace hub
