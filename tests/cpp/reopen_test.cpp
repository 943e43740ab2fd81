/*
 * Checks that launch_recent refuses an id unless it belongs to a document listed at that moment.
 * Each test installs an app, writes log entries for it and asks for documents by id; a missing
 * ".args" file next to the app is the sign that it was not started.
 */
#include "recent/reopen.hpp"

#include <gtest/gtest.h>

#include <cctype>

#include "recent/recent_list.hpp"
#include "reopen_env.hpp"

namespace hub::recent {
namespace {

namespace fs = std::filesystem;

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
    // The refused ids are a deleted document's, a listed one's in upper case, one made with an app
    // name that has no log here, and a bare file name.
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
    // The length 4 keeps the NUL in the string; without it the literal would end there and the
    // path would be plain id_rsa.
    const std::string paths[] = {text(docs / "id_rsa") + std::string("\0.md", 4), "notes.md", "--help.md", "./notes.md",
                                 "../docs/notes.md"};
    const fs::path previous = fs::current_path();
    // The relative paths now name real files, so a refusal cannot come from a missing file.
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

    // Finding listed.md shows that the log was read and just the crafted entries were dropped.
    EXPECT_EQ(shown, std::vector<std::string>{listed});
    EXPECT_EQ(refusals, std::vector<std::string>(std::size(paths), "That recent document is no longer available"));
    EXPECT_FALSE(fs::exists(qd.string() + ".args"));
}

}  // namespace
}  // namespace hub::recent
