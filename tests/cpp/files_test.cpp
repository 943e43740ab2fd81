// The platform's file calls against the real file system of whichever system runs the tests.
#include "platform/files.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "test_env.hpp"

namespace hub::platform {
namespace {

namespace fs = std::filesystem;

// The second argument is how many zero bytes must follow the content. They lie outside view(), so
// its size stays the file's own.
TEST(ReadWholeFile, GivesTheBytesFollowedByZeroedSpareBytes) {
    test::TempDir dir;
    // The length is given because the text holds a NUL, which would otherwise end it: 8 letters
    // and space, 2 for the line end, 1 NUL, 6 for "binary" and 1 last byte make 18.
    const std::string bytes("line one\r\n\0binary\xff", 18);
    const auto read = read_whole_file(dir.write_file("log.jsonl", bytes), 64);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read->view(), bytes);
    // Looks past the end of the view on purpose. This is valid only because 64 spare bytes were
    // asked for above.
    EXPECT_EQ(std::string_view(read->view().data() + bytes.size(), 64), std::string(64, '\0'));

    // An empty file still needs a real buffer, since its spare bytes are read through data().
    const auto empty = read_whole_file(dir.write_file("empty.jsonl"), 8);
    ASSERT_TRUE(empty.ok()) << empty.error();
    EXPECT_EQ(empty->view(), "");
    EXPECT_EQ(std::string_view(empty->view().data(), 8), std::string(8, '\0'));
}

TEST(ReadWholeFile, FailsWithTheSystemsTextForWhatCannotBeRead) {
    test::TempDir dir;
    fs::create_directories(dir.path() / "folder");
    // A folder is tried as well as a missing path because POSIX lets a folder be opened for
    // reading and fails only at the read, so both steps must report errors.
    for (const fs::path& unreadable : {dir.path() / "missing", dir.path() / "folder"}) {
        SCOPED_TRACE(unreadable.string());
        const auto read = read_whole_file(unreadable, 8);
        ASSERT_FALSE(read.ok());
        // Only the marker before the number is compared, as wording and numbers differ between
        // systems.
        EXPECT_NE(read.error().find("(os error "), std::string::npos) << read.error();
    }
}

TEST(AppendToFile, CreatesTheFileThenAddsToItsEnd) {
    test::TempDir dir;
    const fs::path file = dir.path() / "hub.jsonl";
    // The first pass has to create the file and the second has to keep what is there; a call that
    // truncated would leave just "second".
    for (const char* line : {"first\n", "second\n"}) {
        const auto appended = append_to_file(file, line);
        EXPECT_TRUE(appended.ok()) << appended.error();
    }
    EXPECT_EQ(test::read_file(file), "first\nsecond\n");

    // Only the file is created on demand, not its folder.
    const auto failed = append_to_file(dir.path() / "no-folder" / "hub.jsonl", "x");
    ASSERT_FALSE(failed.ok());
    EXPECT_NE(failed.error().find("(os error "), std::string::npos) << failed.error();
}

TEST(CreateFolders, CreatesEveryMissingParentAndAcceptsAnExistingFolder) {
    test::TempDir dir;
    const fs::path deep = dir.path() / "a" / "b" / "c";
    // The second pass meets the finished folders, which must count as success.
    for (int time = 0; time < 2; ++time) {
        const auto created = create_folders(deep);
        EXPECT_TRUE(created.ok()) << created.error();
        EXPECT_TRUE(fs::is_directory(deep));
    }

    dir.write_file("file");
    // A plain file stands in the way, once as the last part of the path and once as a parent. An
    // existing path is therefore accepted only if it is a folder.
    for (const fs::path& blocked : {dir.path() / "file", dir.path() / "file" / "below"}) {
        SCOPED_TRACE(blocked.string());
        const auto failed = create_folders(blocked);
        ASSERT_FALSE(failed.ok());
        EXPECT_NE(failed.error().find("(os error "), std::string::npos) << failed.error();
    }
}

TEST(FileKind, TellsFilesFromFoldersAndMissingPaths) {
    test::TempDir dir;
    EXPECT_EQ(file_kind(dir.write_file("doc.pdf")), FileKind::File);
    EXPECT_EQ(file_kind(dir.path()), FileKind::Folder);
    // The second path goes through doc.pdf, which the first expectation created. POSIX reports
    // that with a different error than a missing name, and both must come back as failures.
    for (const fs::path& nothing : {dir.path() / "missing.pdf", dir.path() / "doc.pdf" / "below"}) {
        SCOPED_TRACE(nothing.string());
        const auto kind = file_kind(nothing);
        ASSERT_FALSE(kind.ok());
        EXPECT_NE(kind.error().find("(os error "), std::string::npos) << kind.error();
    }
}

TEST(FileSize, CountsTheBytesOfAFileAndRefusesAFolderOrAMissingPath) {
    test::TempDir dir;
    // The namespace is spelled out because a path argument also brings std::filesystem::file_size
    // into the lookup.
    const auto size = platform::file_size(dir.write_file("hub.jsonl", "0123456789"));
    ASSERT_TRUE(size.ok()) << size.error();
    EXPECT_EQ(*size, 10u);
    EXPECT_EQ(platform::file_size(dir.write_file("empty.jsonl")), 0u);
    for (const fs::path& no_file : {dir.path(), dir.path() / "missing.jsonl"}) {
        SCOPED_TRACE(no_file.string());
        const auto refused = platform::file_size(no_file);
        ASSERT_FALSE(refused.ok());
        EXPECT_NE(refused.error().find("(os error "), std::string::npos) << refused.error();
    }
}

TEST(FinalPath, NamesTheSameFileOneWayHoweverItIsReached) {
    test::TempDir dir;
    dir.write_file("docs/sub/offer.uvir");
    const auto direct = final_path(dir.path() / "docs" / "sub" / "offer.uvir");
    // Dropping "." and letting ".." cancel the first "sub" leaves docs/sub/offer.uvir, the direct
    // path.
    const auto roundabout = final_path(dir.path() / "docs" / "." / "sub" / ".." / "sub" / "offer.uvir");
    ASSERT_TRUE(direct.ok()) << direct.error();
    EXPECT_EQ(roundabout, *direct);
    EXPECT_EQ(file_kind(*direct), FileKind::File);
    EXPECT_EQ(direct->filename(), fs::path("offer.uvir"));
    // The file must exist for its final path to be found.
    EXPECT_FALSE(final_path(dir.path() / "docs" / "missing.uvir").ok());
}

TEST(PathText, CarriesTextBeyondAsciiBothWays) {
    test::TempDir dir;
    // The name mixes characters of two, three and four UTF-8 bytes; the last needs a surrogate
    // pair where paths are UTF-16.
    const std::string name = "\u00dcber \u65e5\u672c \U0001f4c4.md";
    const fs::path made = dir.path() / path_from_utf8(name);
    { std::ofstream(made) << "x"; }
    // The expected path is built by the standard library from a u8 literal. Comparing only the two
    // conversions with each other would miss an error they share.
    EXPECT_TRUE(fs::exists(dir.path() / fs::path(u8"\u00dcber \u65e5\u672c \U0001f4c4.md")));
    EXPECT_EQ(path_to_utf8_lossy(path_from_utf8(name)), name);
    EXPECT_EQ(file_kind(path_from_utf8(path_to_utf8_lossy(made))), FileKind::File);
}

}  // namespace
}  // namespace hub::platform
