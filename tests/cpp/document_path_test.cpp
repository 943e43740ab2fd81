/*
 * Runs is_document_path over one table of path texts, each paired with the rule set to judge it by
 * and the expected verdict. The rules are an argument, so Windows and POSIX paths are both checked
 * on whichever system runs the test. Nothing here touches the file system.
 */
#include "apps/document_path.hpp"

#include <gtest/gtest.h>

#include <string>

namespace hub::apps {
namespace {

using namespace std::string_literals;

TEST(DocumentPath, OnlyAnAbsolutePathWithoutNulNamesADocument) {
    struct Case {
        std::string path;
        PathRules rules;
        bool document;
    };
    // The s suffix keeps the NUL inside the string. As a plain literal the path would end at the
    // NUL, leaving an absolute path that counts as a document, and the case would test nothing.
    const Case cases[] = {
        {"/home/ada/notes.md", PathRules::posix, true},
        {"/", PathRules::posix, true},
        {"/home/ada/.ssh/id_rsa\0.md"s, PathRules::posix, false},
        {"notes.md", PathRules::posix, false},
        {"./notes.md", PathRules::posix, false},
        {"-rf.md", PathRules::posix, false},
        {"--help.md", PathRules::posix, false},
        {"", PathRules::posix, false},
        {R"(C:\Users\Ada\notes.md)", PathRules::windows, true},
        {"c:/Users/Ada/notes.md", PathRules::windows, true},
        {R"(\\?\C:\Users\Ada\notes.md)", PathRules::windows, true},
        {R"(\\?\UNC\server\share\notes.md)", PathRules::windows, true},
        {R"(\\server\share\notes.md)", PathRules::windows, true},
        {"C:\\Users\\Ada\\.ssh\\id_rsa\0.md"s, PathRules::windows, false},
        // On the current drive, or relative to its current folder.
        {R"(\Users\Ada\notes.md)", PathRules::windows, false},
        {"C:notes.md", PathRules::windows, false},
        {"1:\\notes.md", PathRules::windows, false},
        {"notes.md", PathRules::windows, false},
        {"-rf.md", PathRules::windows, false},
        // A backslash is a name character on POSIX.
        {R"(\\server\share\notes.md)", PathRules::posix, false},
        {R"(C:\notes.md)", PathRules::posix, false},
    };
    for (const Case& c : cases) {
        // The same text can appear under both rule sets, so the trace names the rules too.
        SCOPED_TRACE((c.rules == PathRules::posix ? "posix: " : "windows: ") + c.path);
        EXPECT_EQ(is_document_path(c.path, c.rules), c.document);
    }
}

}  // namespace
}  // namespace hub::apps
