#include "recent/log_reader.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "test_env.hpp"

namespace hub::recent {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const LogLines& lines) { return {lines.begin(), lines.end()}; }

TEST(ReadLogLines, SplitsTheFileIntoLines) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    };
    const Case cases[] = {
        {"LF ends", "{\"a\":1}\n{\"b\":2}\n", {"{\"a\":1}", "{\"b\":2}"}},
        {"CR LF ends read alike", "{\"a\":1}\r\n{\"b\":2}\r\n", {"{\"a\":1}", "{\"b\":2}"}},
        {"a last line without LF", "one\ntwo", {"one", "two"}},
        {"empty lines are lines", "one\n\n\r\ntwo\n", {"one", "", "", "two"}},
        {"only one CR is dropped", "one\r\r\n", {"one\r"}},
        {"a CR elsewhere stays", "o\rne\ntwo\r", {"o\rne", "two\r"}},
        {"an empty file", "", {}},
        {"a lone LF", "\n", {""}},
        {"a byte-order mark stays in the first line", "\xEF\xBB\xBF{}\n{}\n", {"\xEF\xBB\xBF{}", "{}"}},
        {"UTF-8 beyond ASCII", "\xE6\x97\xA5\xF0\x9F\x93\x84\n", {"\xE6\x97\xA5\xF0\x9F\x93\x84"}},
        // Bad bytes stay in their lines, which the parser refuses; the other lines are read.
        {"an invalid byte", "{}\n{\"t\":\"\xFF\"}\n{}\n", {"{}", "{\"t\":\"\xFF\"}", "{}"}},
        {"a truncated sequence at the end", "{}\n\xE6\x97", {"{}", "\xE6\x97"}},
        {"an encoded surrogate", "{}\n\xED\xA0\x80\n", {"{}", "\xED\xA0\x80"}},
        {"an overlong form", "{}\n\xC0\xAF\n", {"{}", "\xC0\xAF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        EXPECT_EQ(lines_of(read_log_lines(dir.write_file("ivra.jsonl", c.bytes))), c.lines);
    }
}

TEST(ReadLogLines, AnUnreadableFileHasNoLines) {
    test::TempDir dir;
    fs::create_directories(dir.path() / "folder.jsonl");
    EXPECT_TRUE(read_log_lines(dir.path() / "missing.jsonl").empty());
    EXPECT_TRUE(read_log_lines(dir.path() / "no-folder" / "ivra.jsonl").empty());
    EXPECT_TRUE(read_log_lines(dir.path() / "folder.jsonl").empty());
}

// The lines LogReader gives for a range of the file.
std::vector<std::string> lines_read(const fs::path& file, LogReader::LineRange range) {
    LogReader reader;
    std::vector<std::string> lines;
    const bool complete = reader.for_each_block(
        file,
        [&](std::string_view block) {
            for (LogLines::iterator line(block), end; line != end; ++line) lines.emplace_back(*line);
            return true;
        },
        range);
    EXPECT_TRUE(complete);
    return lines;
}

TEST(LogReader, TwoRangesThatMeetAtAnyOffsetTakeEachLineOnce) {
    test::TempDir dir;
    // Empty lines, CR LF, a line longer than the reading window, enough lines for several windows, and a
    // last line without LF.
    std::string text = "one\n\ntwo\r\n" + std::string(300'000, 'x') + "\nthree\n";
    for (int i = 0; i < 40'000; ++i) text += "line " + std::to_string(i) + "\n";
    text += "last";
    const fs::path file = dir.write_file("log.jsonl", text);
    const std::vector<std::string> all = lines_read(file, {});
    ASSERT_EQ(all.size(), 40'006u);
    std::vector<std::uint64_t> cuts = {0, 1, 3, 4, 5, 6, 7, 300'009, 300'010, 300'011, 300'016, 300'017};
    for (std::uint64_t window_edge : {262'144u, 524'288u, 786'432u}) {
        for (std::uint64_t near = window_edge - 12; near < window_edge + 12; ++near) cuts.push_back(near);
    }
    for (std::uint64_t cut = 0; cut < text.size(); cut += 49'999) cuts.push_back(cut);
    for (std::uint64_t back = 0; back < 6; ++back) cuts.push_back(text.size() - back);
    cuts.push_back(text.size() + 100);
    for (const std::uint64_t cut : cuts) {
        std::vector<std::string> both = lines_read(file, {0, cut});
        const std::vector<std::string> second = lines_read(file, {cut, std::numeric_limits<std::uint64_t>::max()});
        both.insert(both.end(), second.begin(), second.end());
        EXPECT_EQ(both, all) << "cut at " << cut;
    }
}

// A line longer than any record can be is unusable, and is passed over without being held: reading stays
// linear in the bytes and the window within the longest usable line and one read, for a whole file and for
// ranges that start inside the line. Before, each range read the rest of the line again and again.
TEST(LogReader, PassesOverLinesTooLongToUseInLinearTimeAndBoundedMemory) {
    const std::string usable(longest_usable_line, 'u');
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a 16 MB line between short ones", "a\n" + std::string(16 << 20, 'x') + "\nb\n", {"a", "b"}},
        {"a 16 MB last line without LF", "a\n" + std::string(16 << 20, 'x'), {"a"}},
        {"a 16 MB line of CR LF lines", "a\r\n" + std::string(16 << 20, 'x') + "\r\nb\r\n", {"a", "b"}},
        {"the longest usable line and one byte more", usable + "\n" + usable + "+\nb", {usable, "b"}},
        {"one byte more without LF", "a\n" + usable + "+", {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path file = dir.write_file("log.jsonl", c.text);
        const auto started = std::chrono::steady_clock::now();
        LogReader reader;
        std::size_t largest_window = 0;
        const auto read = [&](LogReader::LineRange range) {
            std::vector<std::string> lines;
            EXPECT_TRUE(reader.for_each_block(
                file,
                [&](std::string_view block) {
                    for (LogLines::iterator line(block), end; line != end; ++line) lines.emplace_back(*line);
                    return true;
                },
                range));
            largest_window = std::max(largest_window, reader.window_size());
            return lines;
        };
        EXPECT_EQ(read({}), c.lines);
        // Ranges as small as a large history's pieces, most of them inside the long line.
        std::vector<std::string> pieces;
        constexpr std::uint64_t piece = 128 * 1024;
        for (std::uint64_t from = 0; from < c.text.size(); from += piece) {
            const std::vector<std::string> lines = read({from, from + piece});
            pieces.insert(pieces.end(), lines.begin(), lines.end());
        }
        EXPECT_EQ(pieces, c.lines);
        EXPECT_LE(largest_window, longest_usable_line + 256 * 1024);
        // Far above what it takes (well under a second without sanitizers); reading the rest of the line
        // again for each range took close to a minute.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    }
}

// An application appends to its log while the Hub reads it. Every line that was there when reading began is
// read whole, and whatever was appended meanwhile comes after them: whole lines, in order, none twice, for a
// whole read and for a range reaching past the end.
TEST(LogReader, ALogAppendedToWhileItIsReadGivesWholeLinesInOrder) {
    struct Case {
        const char* name;
        LogReader::LineRange range;
        std::size_t lines_per_append;
    };
    const Case cases[] = {
        {"the whole log, a line at a time", {}, 1},
        {"the whole log, a window's worth at a time", {}, 20'000},
        {"a range from the middle past the end", {200'000, std::numeric_limits<std::uint64_t>::max()}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        std::vector<std::string> written;
        std::string text;
        for (int i = 0; i < 60'000; ++i) {
            written.push_back("{\"line\":" + std::to_string(i) + "}");
            text += written.back() + "\n";
        }
        const std::size_t there_before = written.size();
        const fs::path file = dir.write_file("log.jsonl", text);

        std::ofstream appender(file, std::ios::binary | std::ios::app);
        LogReader reader;
        std::vector<std::string> lines;
        int blocks = 0;
        const bool complete = reader.for_each_block(
            file,
            [&](std::string_view block) {
                for (LogLines::iterator line(block), end; line != end; ++line) lines.emplace_back(*line);
                ++blocks;
                std::string appended;
                for (std::size_t i = 0; i < c.lines_per_append; ++i) {
                    written.push_back("{\"appended\":" + std::to_string(written.size()) + "}");
                    appended += written.back() + "\n";
                }
                appender << appended << std::flush;
                return blocks < 1000;
            },
            c.range);
        EXPECT_TRUE(complete);
        ASSERT_GT(blocks, 1);

        // Where the range's first line is among those written.
        std::size_t first = 0;
        if (c.range.from > 0) {
            std::uint64_t offset = 0;
            while (offset < c.range.from) offset += written[first++].size() + 1;
        }
        ASSERT_GE(lines.size(), there_before - first);
        ASSERT_LE(lines.size(), written.size() - first);
        for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], written[first + i]) << i;
    }
}

}  // namespace
}  // namespace hub::recent
