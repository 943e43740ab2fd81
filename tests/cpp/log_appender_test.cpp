#include "recent/log_appender.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "recent/log_line_parser.hpp"
#include "recent/log_reader.hpp"
#include "test_env.hpp"

namespace hub::recent {
namespace {

namespace fs = std::filesystem;

TEST(AppendLogLine, WritesOneCompactLineWithMembersInTableOrder) {
    test::TempDir dir;
    const fs::path file = dir.path() / "new" / "folders" / "hub.jsonl";
    ASSERT_TRUE(
        append_log_line(file, ForgetEntry{.path = "C:\\D\u00f6cs\\\"q\"\x01.pdf", .forget = "2025-03-09T14:05:07Z"}));
    ASSERT_TRUE(append_log_line(file, RecentEntry{.app = "qd", .path = "/n.md", .title = "A/B", .opened = "t"}));
    EXPECT_EQ(test::read_file(file),
              "{\"path\":\"C:\\\\D\u00f6cs\\\\\\\"q\\\"\\u0001.pdf\",\"forget\":\"2025-03-09T14:05:07Z\"}\n"
              "{\"app\":\"qd\",\"path\":\"/n.md\",\"title\":\"A/B\",\"opened\":\"t\"}\n");

    // What is written reads back as written.
    const LogLines lines = read_log_lines(file);
    LogLineParser parser;
    const auto forget = parser.parse_forget_entry(*lines.begin());
    ASSERT_TRUE(forget.has_value());
    EXPECT_EQ(forget->path, "C:\\D\u00f6cs\\\"q\"\x01.pdf");
}

TEST(AppendLogLine, ReportsTheSystemsTextWhenItCannotWrite) {
    test::TempDir dir;
    dir.write_file("blocker", "a file, not a folder");
    fs::create_directories(dir.path() / "taken.jsonl");
    struct Case {
        const char* name;
        fs::path file;
        std::string error;
    };
    // Each system's own words for them.
    const bool windows = fs::path::preferred_separator == '\\';
    const Case cases[] = {
        {"a file where a folder must go", dir.path() / "blocker" / "recent" / "hub.jsonl",
         windows ? "File already exists. (os error 183)" : "Not a directory (os error 20)"},
        {"a folder where the log must go", dir.path() / "taken.jsonl",
         windows ? "Access denied. (os error 5)" : "Is a directory (os error 21)"},
        {"no parent", fs::path("/"), "the recent-file path has no parent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<void> appended = append_log_line(c.file, ForgetEntry{.path = "/a", .forget = "t"});
        ASSERT_FALSE(appended);
        EXPECT_EQ(appended.error(), c.error);
    }
}

TEST(AppendLogLine, LinesFromConcurrentWritersNeverMix) {
    // FIXME: Wine does not make writes through FILE_APPEND_DATA handles atomic as Windows does (lines mix
    // there), so the Windows build cannot check this under Wine; it needs a run on Windows itself.
    if (fs::path::preferred_separator == '\\') GTEST_SKIP() << "appends are not atomic under Wine";
    test::TempDir dir;
    const fs::path file = dir.path() / "hub.jsonl";
    constexpr int writers = 4;
    constexpr int lines_each = 200;
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&file, w] {
            // Long lines, so that a line written in pieces would show.
            const std::string path = "/" + std::string(8000, static_cast<char>('a' + w));
            for (int i = 0; i < lines_each; ++i) {
                EXPECT_TRUE(append_log_line(file, ForgetEntry{.path = path, .forget = "t"}));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    LogLineParser parser;
    int whole = 0;
    for (std::string_view line : read_log_lines(file)) {
        const auto entry = parser.parse_forget_entry(line);
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->path.find_first_not_of(entry->path[1], 1), std::string_view::npos);
        ++whole;
    }
    EXPECT_EQ(whole, writers * lines_each);
}

}  // namespace
}  // namespace hub::recent
