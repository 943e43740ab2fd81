// The platform's file calls against the real file system of whichever system runs the tests.
#include "platform/files.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "test_env.hpp"

namespace hub::platform {
namespace {

namespace fs = std::filesystem;

TEST(ReadWholeFile, GivesTheBytesFollowedByZeroedSpareBytes) {
    test::TempDir dir;
    const std::string bytes("line one\r\n\0binary\xff", 18);
    const auto read = read_whole_file(dir.write_file("log.jsonl", bytes), 64);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->view(), bytes);
    EXPECT_EQ(std::string_view(read->view().data() + bytes.size(), 64), std::string(64, '\0'));

    const auto empty = read_whole_file(dir.write_file("empty.jsonl"), 8);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->view(), "");
    EXPECT_EQ(std::string_view(empty->view().data(), 8), std::string(8, '\0'));
}

TEST(ReadWholeFile, GivesNothingForWhatCannotBeRead) {
    test::TempDir dir;
    fs::create_directories(dir.path() / "folder");
    EXPECT_FALSE(read_whole_file(dir.path() / "missing", 8).has_value());
    EXPECT_FALSE(read_whole_file(dir.path() / "folder", 8).has_value());
}

TEST(AppendToFile, CreatesTheFileThenAddsToItsEnd) {
    test::TempDir dir;
    const fs::path file = dir.path() / "hub.jsonl";
    EXPECT_EQ(append_to_file(file, "first\n"), std::nullopt);
    EXPECT_EQ(append_to_file(file, "second\n"), std::nullopt);
    EXPECT_EQ(test::read_file(file), "first\nsecond\n");

    const auto failed = append_to_file(dir.path() / "no-folder" / "hub.jsonl", "x");
    ASSERT_TRUE(failed.has_value());
    EXPECT_NE(failed->find("(os error "), std::string::npos) << *failed;
}

TEST(CreateFolders, CreatesEveryMissingParentAndAcceptsAnExistingFolder) {
    test::TempDir dir;
    const fs::path deep = dir.path() / "a" / "b" / "c";
    EXPECT_EQ(create_folders(deep), std::nullopt);
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_EQ(create_folders(deep), std::nullopt);

    dir.write_file("file");
    for (const fs::path& blocked : {dir.path() / "file", dir.path() / "file" / "below"}) {
        SCOPED_TRACE(blocked.string());
        const auto failed = create_folders(blocked);
        ASSERT_TRUE(failed.has_value());
        EXPECT_NE(failed->find("(os error "), std::string::npos) << *failed;
    }
}

TEST(FileKind, TellsFilesFromFoldersAndMissingPaths) {
    test::TempDir dir;
    EXPECT_EQ(file_kind(dir.write_file("doc.pdf")), FileKind::File);
    EXPECT_EQ(file_kind(dir.path()), FileKind::Folder);
    EXPECT_EQ(file_kind(dir.path() / "missing.pdf"), std::nullopt);
    EXPECT_EQ(file_kind(dir.path() / "doc.pdf" / "below"), std::nullopt);
}

TEST(FinalPath, NamesTheSameFileOneWayHoweverItIsReached) {
    test::TempDir dir;
    dir.write_file("docs/sub/offer.uvir");
    const auto direct = final_path(dir.path() / "docs" / "sub" / "offer.uvir");
    const auto roundabout = final_path(dir.path() / "docs" / "." / "sub" / ".." / "sub" / "offer.uvir");
    ASSERT_TRUE(direct.has_value());
    EXPECT_EQ(direct, roundabout);
    EXPECT_EQ(file_kind(*direct), FileKind::File);
    EXPECT_EQ(direct->filename(), fs::path("offer.uvir"));
    EXPECT_EQ(final_path(dir.path() / "docs" / "missing.uvir"), std::nullopt);
}

TEST(PathText, CarriesTextBeyondAsciiBothWays) {
    test::TempDir dir;
    const std::string name = "\u00dcber \u65e5\u672c \U0001f4c4.md";
    const fs::path made = dir.path() / path_from_utf8(name);
    { std::ofstream(made) << "x"; }
    EXPECT_TRUE(fs::exists(dir.path() / fs::path(u8"\u00dcber \u65e5\u672c \U0001f4c4.md")));
    EXPECT_EQ(path_to_utf8_lossy(path_from_utf8(name)), name);
    EXPECT_EQ(file_kind(path_from_utf8(path_to_utf8_lossy(made))), FileKind::File);
}

}  // namespace
}  // namespace hub::platform
