#include "recent/reopen.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "recent/recent_list.hpp"
#include "recent_env.hpp"

namespace hub::recent {
namespace {

namespace fs = std::filesystem;

// Stands in for a suite application: records its arguments, each ended by a NUL byte, beside itself. PATH
// holds only the sandbox's folder, so the one outside program is named in full.
constexpr const char* recording_app =
    "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$0.tmp\" && /bin/mv \"$0.tmp\" \"$0.args\"\n";

class Reopen : public test::RecentEnv {
protected:
    // The arguments the started application received; fails the test when it never ran.
    static std::vector<std::string> arguments_received(const fs::path& app) {
        const fs::path record = app.string() + ".args";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(record, std::ios::binary);
        EXPECT_TRUE(in.is_open()) << "the application was not started";
        std::vector<std::string> arguments;
        std::string argument;
        while (std::getline(in, argument, '\0')) arguments.push_back(argument);
        return arguments;
    }
};

TEST_F(Reopen, StartsTheApplicationWithThePathAsTheLogHoldsIt) {
    const fs::path ivra = install("ivra", recording_app);
    document("My Letters/offer 2.uvir");
    // Not the canonical form: handed on unchanged all the same.
    const std::string path = text(root.path() / "docs" / "." / "My Letters" / "offer 2.uvir");
    log("ivra.jsonl", {entry("ivra", path, "Offer", "2025-03-09T10:00:00Z")});

    const Result<Json> launched = launch_recent(document_id("ivra", path));
    ASSERT_TRUE(launched) << launched.error();
    EXPECT_EQ(launched.value(), Json(nullptr));
    EXPECT_EQ(arguments_received(ivra), std::vector<std::string>{path});
}

TEST_F(Reopen, OpensARuftoDocumentByItsFolder) {
    const fs::path rufto = install("rufto", recording_app);
    const std::string thesis = folder_document("Thesis.uvrf");
    log("rufto.jsonl", {entry("rufto", thesis, "Thesis", "2025-03-09T10:00:00Z")});

    ASSERT_TRUE(launch_recent(document_id("rufto", thesis)));
    EXPECT_EQ(arguments_received(rufto), std::vector<std::string>{thesis});
}

TEST_F(Reopen, RefusesAnIdThatIsNotListedNow) {
    const fs::path qd = install("qd", recording_app);
    const std::string notes = document("notes.md");
    const std::string draft = document("draft.md");
    log("qd.jsonl",
        {entry("qd", notes, "Notes", "2025-03-09T10:00:00Z"), entry("qd", draft, "Draft", "2025-03-09T10:00:00Z")});
    const std::string deleted_id = document_id("qd", draft);
    fs::remove(draft);  // after the page was shown the list

    std::string upper_case = document_id("qd", notes);
    for (char& c : upper_case) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& id : {deleted_id, upper_case, document_id("ivra", notes), std::string("notes.md")}) {
        SCOPED_TRACE(id);
        const Result<Json> launched = launch_recent(id);
        ASSERT_FALSE(launched);
        EXPECT_EQ(launched.error(), "That recent document is no longer available");
    }
    EXPECT_FALSE(fs::exists(qd.string() + ".args"));
}

TEST_F(Reopen, APathThatIsNotAbsoluteOrHoldsANulIsNeitherListedNorStarted) {
    const fs::path qd = install("qd", recording_app);
    const fs::path docs = root.path() / "docs";
    const std::string listed = document("listed.md");
    // Each names a real file when read from the working folder, or when read up to its NUL.
    document("id_rsa");
    document("notes.md");
    document("--help.md");
    const std::string paths[] = {text(docs / "id_rsa") + std::string("\0.md", 4), "notes.md", "--help.md", "./notes.md",
                                 "../docs/notes.md"};
    const fs::path previous = fs::current_path();
    fs::current_path(docs);
    for (const std::string& path : paths) log("qd.jsonl", {entry("qd", path, "Crafted", "2025-03-09T12:00:00Z")});
    log("qd.jsonl", {entry("qd", listed, "Listed", "2025-03-09T10:00:00Z")});

    std::vector<std::string> shown;
    for (const RecentItem& item : recent_list()) shown.push_back(item.path);
    std::vector<std::string> refusals;
    for (const std::string& path : paths) {
        const Result<Json> launched = launch_recent(document_id("qd", path));
        refusals.push_back(launched ? "started" : launched.error());
    }
    fs::current_path(previous);

    EXPECT_EQ(shown, std::vector<std::string>{listed});
    EXPECT_EQ(refusals, std::vector<std::string>(std::size(paths), "That recent document is no longer available"));
    EXPECT_FALSE(fs::exists(qd.string() + ".args"));
}

TEST_F(Reopen, PassesOnWhyTheApplicationCouldNotBeStarted) {
    const fs::path wendal = install("wendal");
    fs::permissions(wendal, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::remove);
    const std::string report = document("report.pdf");
    log("wendal.jsonl", {entry("wendal", report, "Report", "2025-03-09T10:00:00Z")});

    const Result<Json> launched = launch_recent(document_id("wendal", report));
    ASSERT_FALSE(launched);
    EXPECT_EQ(launched.error(), "Could not open UlvanorWendal: Permission denied (os error 13)");
}

}  // namespace
}  // namespace hub::recent
