// Starting suite applications for real: the suite-app simulator is installed where the catalogue looks,
// started through start_app, and tells through its record what it was given.
#include "apps/launch.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/json.hpp"
#include "test_env.hpp"

namespace hub::apps {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const CatalogueEntry& app(std::string_view slug) { return *find_app(slug); }

std::vector<std::string> read_lines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A started application runs on its own, so its files appear some time after start_app answered.
std::vector<std::string> wait_for_lines(const fs::path& file, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    std::vector<std::string> lines = read_lines(file);
    while (lines.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
        lines = read_lines(file);
    }
    return lines;
}

class Launch : public ::testing::Test {
protected:
    Launch() {
        env.set("LOCALAPPDATA", local())
            .set("PATH", root.path() / "empty-path")
            .set("ULVANOR_SIMULATOR_RECORD", runs());
        env.unset("XDG_DATA_HOME");
    }

    fs::path local() const { return root.path() / "local"; }
    fs::path runs() const { return root.path() / "runs.jsonl"; }

    // The simulator, linked under the application's executable name in its per-user folder.
    fs::path install_simulator(const fs::path& folder, std::string_view stem) const {
        fs::path executable = local() / folder / stem;
        fs::create_directories(executable.parent_path());
        fs::create_symlink(HUB_SUITE_APP_SIMULATOR, executable);
        return executable;
    }

    // The n-th run the simulator recorded (counting from 1), once it has been recorded.
    Json run(std::size_t n) const {
        const std::vector<std::string> lines = wait_for_lines(runs(), n);
        if (lines.size() < n) return {};
        return Json::parse(lines[n - 1]);
    }

    test::TempDir root;
    test::ScopedEnv env;
};

TEST_F(Launch, PassesTheDocumentPathAsOneUnchangedArgument) {
    install_simulator("Programs/UlvanorIvra", "ulvanorivra");
    const fs::path docs = fs::canonical(root.path()) / "docs";
    fs::create_directories(docs / "sub");
    struct Case {
        std::string document;   // as the log holds it, relative to docs
        std::string real_path;  // what the application resolves it to, likewise
        std::string title;
    };
    const Case cases[] = {
        {"Quarterly report.ivra", "Quarterly report.ivra", "Quarterly report"},
        {R"(say "hi" to them.ivra)", R"(say "hi" to them.ivra)", R"(say "hi" to them)"},
        {R"(ends in a backslash\)", R"(ends in a backslash\)", R"(ends in a backslash\)"},
        {R"(back\\slashes\" before a quote.ivra)", R"(back\\slashes\" before a quote.ivra)",
         R"(back\\slashes\" before a quote)"},
        {"tab\there.v2.ivra", "tab\there.v2.ivra", "tab\there.v2"},
        {"sub/../Budget.ivra", "Budget.ivra", "Budget"},
    };
    const fs::path recent_log = local() / "Ulvanor/recent/ivra.jsonl";
    const std::regex utc_millis(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    std::size_t started = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        root.write_file(docs / c.real_path, "content");
        const std::string document = (docs / c.document).string();

        const Result<void> result = start_app(app("ivra"), document);
        ASSERT_TRUE(result.ok()) << result.error();
        ++started;

        const Json recorded = run(started);
        EXPECT_EQ(recorded.value("slug", ""), "ivra");
        EXPECT_EQ(recorded.value("argv", Json()), Json::array({document}));

        const std::vector<std::string> lines = wait_for_lines(recent_log, started);
        ASSERT_EQ(lines.size(), started);
        const Json entry = Json::parse(lines.back());
        std::vector<std::string> members;
        for (const auto& [key, value] : entry.items()) members.push_back(key);
        EXPECT_EQ(members, (std::vector<std::string>{"app", "path", "title", "opened"}));
        EXPECT_EQ(entry.value("app", ""), "ivra");
        EXPECT_EQ(entry.value("path", ""), (docs / c.real_path).string());
        EXPECT_EQ(entry.value("title", ""), c.title);
        EXPECT_TRUE(std::regex_match(entry.value("opened", ""), utc_millis)) << entry.dump();
    }
}

TEST_F(Launch, StartsWithNoArgumentsInOurEnvironmentAndWorkingFolder) {
    install_simulator("UlvanorTabix", "ulvanortabix");
    const fs::path working = fs::canonical(root.path()) / "somewhere else";
    fs::create_directories(working);
    const fs::path previous = fs::current_path();
    fs::current_path(working);
    const Result<void> result = launch_app("tabix");
    fs::current_path(previous);
    ASSERT_TRUE(result.ok()) << result.error();

    // The record's place itself came through the inherited environment. Descriptors: the next test.
    Json recorded = run(1);
    recorded.erase("descriptors");
    EXPECT_EQ(recorded, (Json{{"slug", "tabix"}, {"argv", Json::array()}, {"cwd", working.string()}}));
    EXPECT_FALSE(fs::exists(local() / "Ulvanor/recent"));
}

// Which of standard input, output and error this process has open (a test runner may close some).
std::vector<int> our_standard_descriptors() {
    std::vector<int> open;
    for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(descriptor, F_GETFD) != -1) open.push_back(descriptor);
    }
    return open;
}

TEST_F(Launch, GivesTheApplicationOurStandardDescriptorsAndNoOther) {
    install_simulator("UlvanorIvra", "ulvanorivra");
    // Held without close-on-exec, as libraries and the window's own sockets may hold theirs: a file, a
    // pair of local sockets, and a descriptor numbered far above the others.
    const int file = ::open("/dev/urandom", O_RDONLY);
    int sockets[2] = {-1, -1};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    const int far = ::dup2(file, 250);
    ASSERT_GE(file, 0);
    ASSERT_EQ(far, 250);
    for (const int descriptor : {file, sockets[0], sockets[1], far}) {
        ASSERT_EQ(::fcntl(descriptor, F_GETFD) & FD_CLOEXEC, 0);
    }

    const Result<void> result = launch_app("ivra");
    for (const int descriptor : {file, sockets[0], sockets[1], far}) ::close(descriptor);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(run(1).value("descriptors", Json()), Json(our_standard_descriptors()));
}

// Children of this process that still exist, zombies included.
std::vector<int> own_children() {
    std::vector<int> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "pid (command) state ppid ...": the command may hold spaces and parentheses.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        if (parent == getpid()) children.push_back(std::stoi(entry.path().filename().string()));
    }
    return children;
}

TEST_F(Launch, LeavesNoZombieBehindOnceTheApplicationEnds) {
    install_simulator("UlvanorIvra", "ulvanorivra");
    ASSERT_TRUE(launch_app("ivra").ok());
    ASSERT_FALSE(run(1).is_null());

    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!own_children().empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(own_children(), std::vector<int>{});
}

TEST_F(Launch, FailsWithTheMessageForEachReason) {
    struct Case {
        const char* name;
        std::string_view slug;
        const char* executable;  // written under local/ with the given mode; empty: none
        fs::perms mode;
        std::string error;
    };
    const fs::perms runnable = fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read |
                               fs::perms::group_exec | fs::perms::others_exec;
    const fs::perms not_runnable = fs::perms::owner_read | fs::perms::owner_write;
    const Case cases[] = {
        {"other letter case", "Ivra", "UlvanorIvra/ulvanorivra", runnable,
         "Ulvanor does not recognise that application"},
        {"a trailing space", "ivra ", "UlvanorIvra/ulvanorivra", runnable,
         "Ulvanor does not recognise that application"},
        {"no slug", "", "", runnable, "Ulvanor does not recognise that application"},
        {"not present", "morva", "", runnable, "UlvanorMorva is not installed"},
        {"only a folder of that name", "morva", "UlvanorMorva/ulvanormorva/", runnable,
         "UlvanorMorva is not installed"},
        {"no permission to run", "ivra", "Programs/UlvanorIvra/ulvanorivra", not_runnable,
         "Could not open UlvanorIvra: Permission denied (os error 13)"},
        {"not a program", "kezzo", "UlvanorKezzo/ulvanorkezzo", runnable,
         "Could not open UlvanorKezzo: Exec format error (os error 8)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempDir folder;
        test::ScopedEnv scoped;
        scoped.set("LOCALAPPDATA", folder.path());
        if (*c.executable != '\0') {
            const std::string relative = c.executable;
            if (relative.ends_with('/')) {
                fs::create_directories(folder.path() / relative);  // a folder bearing the executable's name
            } else {
                fs::permissions(folder.write_file(relative, "plain text, no program\n"), c.mode);
            }
        }
        const Result<void> result = launch_app(c.slug);
        EXPECT_EQ(result.ok() ? "started" : result.error(), c.error);
    }
    EXPECT_FALSE(fs::exists(runs()));
}

TEST_F(Launch, NeverStartsAnApplicationWithAPathThatIsNotAbsoluteOrHoldsANul) {
    install_simulator("Programs/UlvanorQD", "ulvanorqd");
    const fs::path docs = fs::canonical(root.path()) / "docs";
    // Each names a real file when read from the working folder, or when read up to its NUL.
    root.write_file(docs / "id_rsa", "key");
    root.write_file(docs / "notes.md", "notes");
    root.write_file(docs / "-rf.md", "an option");
    const fs::path previous = fs::current_path();
    fs::current_path(docs);
    for (const std::string& document :
         {(docs / "id_rsa").string() + std::string("\0.md", 4), std::string("notes.md"), std::string("-rf.md")}) {
        const Result<void> result = start_app(app("qd"), document);
        EXPECT_EQ(result.ok() ? "started" : result.error(), "Could not open UlvanorQD: not a document path");
    }
    fs::current_path(previous);
    EXPECT_FALSE(fs::exists(runs()));
}

TEST(LocalUser, AnswersUserThenUsernameElseThere) {
    struct Case {
        const char* name;
        std::optional<std::string> user;
        std::optional<std::string> username;
        std::string greeted;
    };
    const Case cases[] = {
        {"USER as it is", "ada", "Someone Else", "ada"},
        {"nothing trimmed", " ada lovelace ", std::nullopt, " ada lovelace "},
        {"not ASCII", "J\xc3\xb6rg \xe6\x97\xa5\xf0\x9f\x98\x80", std::nullopt,
         "J\xc3\xb6rg \xe6\x97\xa5\xf0\x9f\x98\x80"},
        {"USERNAME when USER is unset", std::nullopt, "Ada Lovelace", "Ada Lovelace"},
        {"USER empty wins over USERNAME", "", "Ada", "there"},
        {"USERNAME empty", std::nullopt, "", "there"},
        {"neither", std::nullopt, std::nullopt, "there"},
        {"USER not UTF-8", "\xff", "Ada", "Ada"},
        {"USER overlong", "\xc0\xaf", "Ada", "Ada"},
        {"USER a surrogate", "\xed\xa0\x80", "Ada", "Ada"},
        {"USER cut short", "Ada\xe6\x97", std::nullopt, "there"},
        {"USER past U+10FFFF", "\xf4\x90\x80\x80", "", "there"},
        {"neither UTF-8", "\xfe", "\x80", "there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedEnv env;
        env.set("USER", c.user).set("USERNAME", c.username);
        EXPECT_EQ(local_user(), c.greeted);
    }
}

}  // namespace
}  // namespace hub::apps
