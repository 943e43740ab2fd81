// Reopening for real: the stand-in application is a shell script.
// FIXME: the Windows build has no stand-in application that records its arguments here (argv-echo, which the
// process tests start, would do), so these run on this system only.
#include <gtest/gtest.h>

#include "recent/recent_list.hpp"
#include "recent/reopen.hpp"
#include "reopen_env.hpp"

namespace hub::recent {
namespace {

namespace fs = std::filesystem;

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
