#include "recent/forget.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "recent/recent_list.hpp"
#include "recent/reopen.hpp"
#include "recent_env.hpp"

namespace hub::recent {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

class Forget : public test::RecentEnv {
protected:
    fs::path hub_log() const { return recent() / "hub.jsonl"; }

    std::string hub_log_contents() const { return test::read_file(hub_log()); }

    std::vector<std::string> listed_paths() const {
        std::vector<std::string> paths;
        for (const RecentItem& item : recent_list()) paths.push_back(item.path);
        return paths;
    }
};

constexpr std::string_view unavailable = "That recent document is no longer available";

TEST_F(Forget, HidesTheDocumentAndItsIdNoLongerResolves) {
    install("ivra");
    const std::string offer = document("offer.uvir");
    const std::string other = document("other.uvir");
    log("ivra.jsonl",
        {entry("ivra", offer, "Offer", "2020-01-01T00:00:00Z"), entry("ivra", other, "Other", "2020-01-01T00:00:00Z")});
    const std::string id = document_id("ivra", offer);

    const Result<Json> forgotten = forget_recent(id);
    ASSERT_TRUE(forgotten) << forgotten.error();
    EXPECT_EQ(forgotten.value(), Json(nullptr));
    EXPECT_EQ(listed_paths(), std::vector<std::string>{other});

    for (const auto& command : {forget_recent, launch_recent}) {
        const Result<Json> again = command(id);
        ASSERT_FALSE(again);
        EXPECT_EQ(again.error(), unavailable);
    }
}

TEST_F(Forget, WritesOneLineWithTheCanonicalPathAndTheCurrentSecond) {
    install("ivra");
    const std::string real = document("real/offer.uvir");
    fs::create_directory_symlink(root.path() / "docs" / "real", root.path() / "docs" / "link");
    const std::string via_link = text(root.path() / "docs" / "link" / "offer.uvir");
    log("ivra.jsonl", {entry("ivra", via_link, "Via a link", "2020-01-01T00:00:00Z"),
                       entry("ivra", real, "Real", "2020-01-01T00:00:00Z")});

    const auto before = floor<seconds>(system_clock::now());
    ASSERT_TRUE(forget_recent(document_id("ivra", via_link)));
    const auto after = floor<seconds>(system_clock::now());

    std::smatch line;
    const std::string contents = hub_log_contents();
    ASSERT_TRUE(std::regex_match(contents, line, std::regex(R"re(\{"path":"(.*)","forget":"(.*)"\}\n)re")));
    EXPECT_EQ(line[1], text(fs::canonical(real)));
    const auto forget = parse_log_time(line[2].str());
    ASSERT_TRUE(forget.has_value());
    EXPECT_EQ(forget->nanoseconds, 0u);
    EXPECT_GE(forget->seconds, before.time_since_epoch().count());
    EXPECT_LE(forget->seconds, after.time_since_epoch().count());

    // The line names the final path: the entry logged under the link's form is still listed.
    EXPECT_EQ(listed_paths(), std::vector<std::string>{via_link});
}

TEST_F(Forget, CreatesTheRecentFolderAndItsLog) {
    ASSERT_FALSE(fs::exists(local()));
    const std::string missing = text(root.path() / "gone.md");
    ASSERT_TRUE(append_forget(missing, sys_days(year{2025} / 3 / 9)));
    // A document that cannot be resolved is written as it was named.
    EXPECT_EQ(hub_log_contents(), forget(missing, "2025-03-09T00:00:00Z") + "\n");
}

TEST_F(Forget, AForgetInTheSameSecondAsTheOpeningDoesNotHideIt) {
    // The forget time is written in whole seconds; the opening keeps its fraction.
    install("qd");
    const std::string notes = document("notes.md");
    log("qd.jsonl", {entry("qd", notes, "Notes", "2025-03-09T14:05:07.500Z")});
    const sys_days march_9 = year{2025} / 3 / 9;

    ASSERT_TRUE(append_forget(notes, march_9 + 14h + 5min + 7s + 900ms));
    EXPECT_EQ(listed_paths(), std::vector<std::string>{notes});

    ASSERT_TRUE(append_forget(notes, march_9 + 14h + 5min + 8s + 900ms));
    EXPECT_EQ(listed_paths(), std::vector<std::string>{});

    // Opened again afterwards: listed again, at the top.
    const std::string other = document("other.md");
    log("qd.jsonl",
        {entry("qd", other, "Other", "2025-03-09T15:00:00Z"), entry("qd", notes, "Notes", "2025-03-09T16:00:00Z")});
    EXPECT_EQ(listed_paths(), (std::vector<std::string>{notes, other}));
}

TEST_F(Forget, AnIdThatNoLongerResolvesWritesNothing) {
    install("wendal");
    const std::string report = document("report.pdf");
    log("wendal.jsonl", {entry("wendal", report, "Report", "2025-03-09T10:00:00Z")});
    const std::string id = document_id("wendal", report);

    fs::remove(report);  // after the page was shown the list
    for (const std::string& attempt : {id, std::string("r0000000000000000")}) {
        const Result<Json> result = forget_recent(attempt);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), unavailable);
    }
    EXPECT_FALSE(fs::exists(hub_log()));
}

TEST_F(Forget, RefusesAClockOutsideFourDigitYearsBeforeTouchingAnyFile) {
    for (const ClockTime now : {ClockTime(sys_days(year{10000} / 1 / 1)), ClockTime(sys_days(year{-1} / 6 / 1))}) {
        const Result<void> appended = append_forget("/a.md", now);
        ASSERT_FALSE(appended);
        EXPECT_EQ(appended.error(), "Ulvanor refused an invalid forget time");
    }
    EXPECT_FALSE(fs::exists(local()));
}

TEST_F(Forget, ReportsWhyTheLogCouldNotBeWritten) {
    const auto now = sys_days(year{2025} / 3 / 9);
    {
        env.unset("LOCALAPPDATA");
        const Result<void> appended = append_forget("/a.md", now);
        ASSERT_FALSE(appended);
        EXPECT_EQ(appended.error(), "Ulvanor has no state directory for recent files");
    }
    {
        env.set("LOCALAPPDATA", local());
        root.write_file("local/Ulvanor", "a file where the folder should be");
        const Result<void> appended = append_forget("/a.md", now);
        ASSERT_FALSE(appended);
        EXPECT_EQ(appended.error(), "Not a directory (os error 20)");
    }
}

}  // namespace
}  // namespace hub::recent
