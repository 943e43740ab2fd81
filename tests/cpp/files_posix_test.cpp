// What only POSIX file systems have: names that are bytes rather than text, and symbolic links that any
// user may make.
#include <gtest/gtest.h>

#include "platform/files.hpp"
#include "test_env.hpp"

namespace hub::platform {
namespace {

namespace fs = std::filesystem;

TEST(PosixPathText, ReplacesEachIllFormedStretchWithOneReplacementCharacter) {
    const std::string_view fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"/plain/ascii", "/plain/ascii"},
        {"/d\xC3\xB6" "c", "/d\xC3\xB6" "c"},
        {"/a\xFF" "b", "/a" + std::string(fffd) + "b"},
        {"/\xC3", "/" + std::string(fffd)},                                   // cut short at the end
        {"/\xE6\x97" "x", "/" + std::string(fffd) + "x"},                     // one stretch, one mark
        {"/\xC0\xAF", "/" + std::string(fffd) + std::string(fffd)},           // overlong: no lead byte
        {"/\xED\xA0\x80", "/" + std::string(fffd) + std::string(fffd) + std::string(fffd)},  // a surrogate
        {"/\xF4\x90\x80\x80", "/" + std::string(fffd) + std::string(fffd) + std::string(fffd) + std::string(fffd)},
        {"/\xF0\x9F\x93\x84", "/\xF0\x9F\x93\x84"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(path_to_utf8_lossy(fs::path(c.bytes)), c.text);
    }
}

TEST(PosixLinks, AreFollowed) {
    test::TempDir dir;
    const fs::path target = dir.write_file("real/offer.uvir");
    fs::create_directory_symlink(dir.path() / "real", dir.path() / "link");
    fs::create_symlink(dir.path() / "nowhere", dir.path() / "dangling");

    EXPECT_EQ(final_path(dir.path() / "link" / "offer.uvir"), fs::canonical(target));
    EXPECT_EQ(file_kind(dir.path() / "link"), FileKind::Folder);
    EXPECT_EQ(file_kind(dir.path() / "dangling"), std::nullopt);
    EXPECT_EQ(final_path(dir.path() / "dangling"), std::nullopt);
}

}  // namespace
}  // namespace hub::platform
