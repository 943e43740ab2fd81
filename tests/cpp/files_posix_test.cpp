// What only POSIX file systems have: names that are bytes rather than text, and symbolic links that any
// user may make.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>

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

// Only regular files are read, and opening anything else never waits: a named pipe without a writer would
// block an ordinary open for good. A reader that still blocks is let go by opening the pipe for writing, so
// that the case fails instead of hanging.
TEST(PosixFilesThatAreNotRegular, AreRefusedAtOnce) {
    test::TempDir dir;
    const fs::path pipe = dir.path() / "pipe.jsonl";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);
    const fs::path socket_file = dir.path() / "socket.jsonl";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_file.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0)
        << std::strerror(errno);
    fs::create_directories(dir.path() / "folder.jsonl");
    fs::create_symlink(pipe, dir.path() / "link-to-pipe.jsonl");

    for (const fs::path& file : {pipe, dir.path() / "link-to-pipe.jsonl", fs::path("/dev/null"), fs::path("/dev/zero"),
                                 socket_file, dir.path() / "folder.jsonl"}) {
        SCOPED_TRACE(file.string());
        auto opened = std::async(std::launch::async, [&file] {
            return std::pair{read_whole_file(file, 8).ok(), SequentialFile::open(file).ok()};
        });
        if (opened.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "opening waited";
            while (opened.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
                const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) ::close(writer);
            }
        }
        EXPECT_EQ(opened.get(), (std::pair{false, false}));
    }
    ::close(listener);
}

}  // namespace
}  // namespace hub::platform
