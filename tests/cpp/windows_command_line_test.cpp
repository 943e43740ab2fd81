/*
 * Pins down the exact text by which arguments reach a Windows program, so that its command-line
 * parser splits them back into the original strings. One test runs quote_windows_argument over
 * single arguments, in narrow and wide text; the other checks how windows_command_line joins a
 * program and its quoted arguments. The comparison is by text, so a different quoting that parses
 * the same would fail too.
 */
#include "platform/windows_command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hub::platform {
namespace {

TEST(WindowsCommandLine, QuotesAnArgumentByTheStandardRules) {
    struct Case {
        const char* name;
        std::string argument;
        std::string quoted;
    };
    // Only a space, a tab or emptiness calls for wrapping. Backslashes double only when a quote
    // follows, be it the argument's own or the closing one: two before an inner quote become four,
    // plus one to escape it, so five.
    const Case cases[] = {
        {"plain", "report.ivra", "report.ivra"},
        {"a space", "My report.ivra", R"("My report.ivra")"},
        {"a tab", "tab\there", "\"tab\there\""},
        {"empty", "", R"("")"},
        {"a newline is no separator", "two\nlines", "two\nlines"},
        {"quotes inside", R"(say "hi")", R"("say \"hi\"")"},
        {"a quote without spaces", R"(a"b)", R"(a\"b)"},
        {"only a quote", R"(")", R"(\")"},
        {"backslashes elsewhere stay", R"(C:\Users\Ada\a b.ivra)", R"("C:\Users\Ada\a b.ivra")"},
        {"a UNC path", R"(\\server\share\x.ivra)", R"(\\server\share\x.ivra)"},
        {"trailing backslash, not wrapped", R"(C:\Docs\)", R"(C:\Docs\)"},
        {"trailing backslash before the closing quote", R"(C:\My Docs\)", R"("C:\My Docs\\")"},
        {"two trailing backslashes before the closing quote", R"(C:\My Docs\\)", R"("C:\My Docs\\\\")"},
        {"one backslash before a quote", R"(a\"b)", R"(a\\\"b)"},
        {"two backslashes before a quote, wrapped", R"(a\\"b c)", R"("a\\\\\"b c")"},
        {"a quote at the end, wrapped", "a b\"", R"("a b\"")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(quote_windows_argument<char>(c.argument), c.quoted);
    }
    // The same rules for the wide text Windows is actually given.
    EXPECT_EQ(quote_windows_argument<wchar_t>(LR"(C:\My Docs\say "hi"\)"), LR"("C:\My Docs\say \"hi\"\\")");
}

// The program's path is quoted even without a space in it, unlike an argument. An empty argument
// must appear as "" or the ones after it would move up.
TEST(WindowsCommandLine, PutsTheProgramInQuotesAndEachArgumentAfterASpace) {
    const std::string program = R"(C:\Users\Ada\AppData\Local\Programs\UlvanorIvra\ulvanorivra.exe)";
    const std::vector<std::string> none;
    EXPECT_EQ(windows_command_line<char>(program, none), "\"" + program + "\"");
    const std::vector<std::string> document{R"(D:\Shared docs\Q3 "final"\)"};
    EXPECT_EQ(windows_command_line<char>(program, document), "\"" + program + R"(" "D:\Shared docs\Q3 \"final\"\\")");
    const std::vector<std::string> several{"a", "", "b c"};
    EXPECT_EQ(windows_command_line<char>(program, several), "\"" + program + R"(" a "" "b c")");
}

}  // namespace
}  // namespace hub::platform
