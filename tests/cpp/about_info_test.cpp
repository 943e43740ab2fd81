/*
 * Checks the record that describes the running build, at two levels. The first test feeds fixed
 * stamps straight to `about_info` and compares keys, order and serialized text. The second goes
 * through the command table, as a call from the page would, and compares the answer with the
 * configuration and stamp compiled into the test program, whose values vary from build to build.
 */
#include "about/about_info.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "about/about_commands.hpp"
#include "config/configuration.hpp"

namespace hub::about {
namespace {

// Keys come back in the record's iteration order, so comparing them with a list checks the order
// of the members as well as their presence.
std::vector<std::string> keys_of(const Json& record) {
    std::vector<std::string> keys;
    for (const auto& member : record.items()) keys.push_back(member.key());
    return keys;
}

// The two empty fields have no counterpart in the expected record, which takes only the product
// name and version from the identity.
const config::Identity identity{.product_name = "Ulvanor Hub", .version = "0.6.1", .identifier = "", .short_name = ""};

// Made outside a checkout, as a shipped build is: the commit is git's failure, never a clean revision.
constexpr BuildStamp shipped{
    .suite_version = "0.6.1",
    .release = "0.6.1-r14",
    .build = "",
    .commit = "",
    .commit_date = "",
    .modified = false,
    .git_state = "git failed: fatal: not a git repository (or any of the parent directories): .git",
    .built = "",
    .target = "x86_64-pc-windows-msvc",
    .profile = "release",
};

// The opposite case to `shipped`: git answered, so the commit is filled and `git_state` is empty,
// and there are local changes but no release name.
constexpr BuildStamp modified_checkout{
    .suite_version = "0.6.1",
    .release = "",
    .build = "",
    .commit = "0123456789abcdef0123456789abcdef01234567",
    .commit_date = "2025-03-01T10:00:00+01:00",
    .modified = true,
    .git_state = "",
    .built = "2025-03-02T08:30:00Z",
    .target = "x86_64-linux-gnu",
    .profile = "debug",
};

TEST(AboutInfo, CopiesTheStampInTheOrderThePageReadsAndEndsWithTheWebView) {
    const Json record = about_info(identity, shipped, WebView{.name = "webkitgtk", .version = "2.50.1"});
    EXPECT_EQ(keys_of(record),
              (std::vector<std::string>{"app", "version", "suiteVersion", "release", "build", "commit", "commitDate",
                                        "modified", "gitState", "built", "target", "profile", "webkitgtk"}));
    // Comparing the whole text also pins the value types: `modified` must be a JSON boolean, and
    // empty stamp fields must stay as empty strings instead of being dropped. The web view's name
    // becomes the last key, with its version as the value.
    EXPECT_EQ(record.dump(),
              R"({"app":"Ulvanor Hub","version":"0.6.1","suiteVersion":"0.6.1","release":"0.6.1-r14",)"
              R"("build":"","commit":"","commitDate":"","modified":false,)"
              R"("gitState":"git failed: fatal: not a git repository (or any of the parent directories): .git",)"
              R"("built":"","target":"x86_64-pc-windows-msvc","profile":"release","webkitgtk":"2.50.1"})");

    // Without a web view the record has no member for it, so `profile` comes last.
    const Json checkout = about_info(identity, modified_checkout, std::nullopt);
    EXPECT_EQ(checkout["commit"], "0123456789abcdef0123456789abcdef01234567");
    EXPECT_EQ(checkout["modified"], true);
    EXPECT_EQ(checkout["gitState"], "");
    EXPECT_EQ(keys_of(checkout).back(), "profile") << "no window, no web view";
}

TEST(AboutInfo, IsAnsweredFromTheStampThisProgramWasBuiltWithAndTheFrontEndsWebView) {
    bridge::CommandTable table;
    register_commands(table, config::configuration(), WebView{.name = "webkitgtk", .version = "2.50.1"});
    const bridge::Command* command = table.find("about_info");
    // An ASSERT rather than an EXPECT, because the pointer is dereferenced next and the test must
    // stop if the lookup failed.
    ASSERT_NE(command, nullptr);
    // An empty context and no arguments are enough, since the web view was handed over at
    // registration. `value()` assumes the command succeeded.
    const Json record = command->run({}, bridge::Arguments{}).value();
    EXPECT_EQ(keys_of(record).back(), "webkitgtk");
    EXPECT_EQ(record["webkitgtk"], "2.50.1");
    EXPECT_EQ(record["app"], "Ulvanor Hub");
    EXPECT_EQ(record["version"], std::string(config::configuration().identity.version));
    EXPECT_EQ(record["commit"], std::string(build_stamp().commit));
    // Either git read the checkout, or its failure says so; a build never has both or neither.
    EXPECT_NE(build_stamp().commit.empty(), build_stamp().git_state.empty());
    // Which branch applies depends on where the tests were built, so the wording of the failure is
    // checked only when there is one.
    if (!build_stamp().git_state.empty()) {
        EXPECT_TRUE(build_stamp().git_state.starts_with("git failed"));
    }
}

}  // namespace
}  // namespace hub::about
