/*
 * Pins how a search path value is split into entries: at semicolons with quotes honoured under the
 * Windows rule, at colons with quotes left alone under the POSIX rule. Tables of cases drive both,
 * and one test repeats the Windows rule on wide text.
 */
#include "platform/search_path.hpp"

#include <gtest/gtest.h>

namespace hub::platform {
namespace {

using List = std::vector<std::string>;

struct Case {
    const char* name;
    std::string_view input;
    List expected;
};

TEST(SearchPath, WindowsRule) {
    const Case cases[] = {
        {"plain", R"(C:\a;C:\b)", {R"(C:\a)", R"(C:\b)"}},
        {"empty value is one empty entry", "", {""}},
        {"empty entries stay", "a;;b;", {"a", "", "b", ""}},
        {"quotes hold a semicolon and are dropped", R"("C:\x;y";C:\z)", {R"(C:\x;y)", R"(C:\z)"}},
        {"quotes in the middle of an entry", R"(C:\Pro"gram; F"iles;d)", {R"(C:\Program; Files)", "d"}},
        {"unclosed quote runs to the end", R"(a;"b;c)", {"a", "b;c"}},
        {"nothing trimmed", " a ; b ", {" a ", " b "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(split_windows_search_path<char>(c.input), c.expected);
    }
}

TEST(SearchPath, WindowsRuleOnWideText) {
    using WideList = std::vector<std::wstring>;
    // The quoted semicolon stays inside the first entry, and the two adjacent ones outside quotes
    // leave an empty entry between them.
    EXPECT_EQ(split_windows_search_path<wchar_t>(LR"("C:\x;y";;C:\z)"), (WideList{LR"(C:\x;y)", L"", LR"(C:\z)"}));
}

TEST(SearchPath, PosixRule) {
    const Case cases[] = {
        {"plain", "/usr/bin:/bin", {"/usr/bin", "/bin"}},
        {"empty value is the working directory", "", {""}},
        {"empty entries stay", ":/bin::", {"", "/bin", "", ""}},
        {"quotes are ordinary characters", R"("/a:b")", {R"("/a)", R"(b")"}},
    };
    // Each colon separates two entries, so the three in ":/bin::" give four, three of them empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(split_posix_search_path<char>(c.input), c.expected);
    }
}

}  // namespace
}  // namespace hub::platform
