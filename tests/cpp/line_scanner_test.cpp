#include "recent/line_scanner.hpp"

#include <gtest/gtest.h>

#include <string>

// That the quick reader's answers equal the full parser's is checked against the parser itself, line by
// line, in log_line_parser_test.cpp. These cases check the other half of its job: the shapes the suite writes
// are taken without the full parser (declining them would still be correct, only slow), and the lines it
// must leave to the full parser are declined.

namespace hub::recent {
namespace {

constexpr MemberNames<4> names({"app", "path", "title", "opened"});
using Texts = std::array<std::string, 4>;

// Copies of the texts: the views point into the padded copy of the line.
std::optional<Texts> scan(const std::string& line) {
    const std::string padded = line + std::string(scanner_overread, '"');  // the bytes after a line are not its own
    const auto texts = scan_members(std::string_view(padded).substr(0, line.size()), names);
    if (!texts) return std::nullopt;
    return Texts{std::string((*texts)[0]), std::string((*texts)[1]), std::string((*texts)[2]),
                 std::string((*texts)[3])};
}

TEST(ScanMembers, TakesTheShapesTheSuiteWrites) {
    const std::string long_path = "/home/ana/Documents/" + std::string(150, 'd') + "/Budget.uvtb";
    struct Case {
        const char* name;
        std::string line;
        Texts texts;
    };
    const Case cases[] = {
        {"compact, table order",
         R"({"app":"ivra","path":"/d/a.uvir","title":"A","opened":"2025-03-09T14:05:07Z"})",
         {"ivra", "/d/a.uvir", "A", "2025-03-09T14:05:07Z"}},
        {"spaced, another order",
         R"({ "opened": "t", "title": "", "path": "/p", "app": "qd" })",
         {"qd", "/p", "", "t"}},
        {"the array form", R"(["ivra", "/a", "Ä", "t"])", {"ivra", "/a", "Ä", "t"}},
        {"extra members of every kind",
         R"({"app":"wendal","n":-12.5,"b":true,"z":null,"path":"/w.pdf","view":{"page":3,"marks":[3,17],"s":"x"},"title":"W","opened":"t","e":[]})",
         {"wendal", "/w.pdf", "W", "t"}},
        {"a path past the first 64 bytes",
         R"({"app":"tabix","path":")" + long_path + R"(","title":"","opened":"t"})",
         {"tabix", long_path, "", "t"}},
        {"text beyond ASCII",
         "{\"app\":\"qd\",\"path\":\"/\xE8\xAD\xB0.md\",\"title\":\"\xF0\x9F\x93\x84\",\"opened\":\"t\"}",
         {"qd", "/\xE8\xAD\xB0.md", "\xF0\x9F\x93\x84", "t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto texts = scan(c.line);
        ASSERT_TRUE(texts.has_value());
        EXPECT_EQ(*texts, c.texts);
    }
}

TEST(ScanMembers, DeclinesWhatNeedsTheFullParser) {
    const std::string head = R"({"app":"ivra","path":"/a","opened":"t",)";
    const std::string lines[] = {
        head + R"("title":"a\"b"})",                   // an escape
        head + "\"title\":\"a\tb\"}",                  // a raw control character
        head + "\t\"title\":\"\"}",                    // white space other than spaces
        head + R"("title":"","n":1e5})",               // an exponent
        head + R"("title":"","n":1234567890123456})",  // a number the parser may refuse
        head + R"("title":"","x":)" + std::string(20, '[') + std::string(20, ']') + "}",  // deep nesting
        head + R"("title":")" + std::string(1100, 't') + "\"}",                           // a very long line
        head + R"("title":"","title":""})",                                               // a member twice
        head + R"("title":5})",                                                           // a member that is no string
        head + R"("title":""}x)",                                                         // something after the value
        head + R"("title":"})",                                                           // a string without its end
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(scan(line).has_value());
    }
}

}  // namespace
}  // namespace hub::recent
