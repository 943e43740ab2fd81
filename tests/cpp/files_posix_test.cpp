// What only POSIX file systems have: names that are bytes rather than text, and symbolic links that any
// user may make.
#include <gtest/gtest.h>

#include "platform/files.hpp"
#include "test_env.hpp"

namespace hub::platform {
namespace {

namespace fs = std::filesystem;

TEST(PosixPathText, ReplacesEachIllFormedStretchWithOneReplacementCharacter) {
    struct Case {
        std::string bytes;
        std::string text;  // '#' stands for U+FFFD
    };
    const Case cases[] = {
        {"/plain/ascii", "/plain/ascii"},
        {"/d\u00f6c \U0001f4c4", "/d\u00f6c \U0001f4c4"},
        {"/a\377b", "/a#b"},
        {"/\xC3", "/#"},                 // cut short at the end
        {"/\xE6\x97x", "/#x"},           // one stretch, one mark
        {"/\xC0\xAF", "/##"},            // overlong: no lead byte
        {"/\xED\xA0\x80", "/###"},       // an encoded surrogate
        {"/\xF4\x90\x80\x80", "/####"},  // past U+10FFFF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string expected;
        for (char ch : c.text) expected += ch == '#' ? std::string("\xEF\xBF\xBD") : std::string(1, ch);
        EXPECT_EQ(path_to_utf8_lossy(fs::path(c.bytes)), expected);
    }
}

TEST(PosixLinks, AreFollowed) {
    test::TempDir dir;
    const fs::path target = dir.write_file("real/offer.uvir");
    fs::create_directory_symlink(dir.path() / "real", dir.path() / "link");
    fs::create_symlink(dir.path() / "nowhere", dir.path() / "dangling");

    EXPECT_EQ(final_path(dir.path() / "link" / "offer.uvir"), fs::canonical(target));
    EXPECT_EQ(file_kind(dir.path() / "link"), FileKind::Folder);
    EXPECT_FALSE(file_kind(dir.path() / "dangling").ok());
    EXPECT_FALSE(final_path(dir.path() / "dangling").ok());
}

}  // namespace
}  // namespace hub::platform
