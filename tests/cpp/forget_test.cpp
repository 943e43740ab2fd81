/*
 * Checks how a document is taken off the recent list and what that leaves on disk. Application
 * logs supply the openings, while forgetting adds lines to hub.jsonl, either through forget_recent
 * with an id or through append_forget with a path and a clock time. The list then leaves out a
 * document whose opening is not later than its forget time. The tests compare both the list and
 * the exact log text, so a document's id has to be taken while it is still listed.
 */
#include "recent/forget.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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

    // Keeps the list's own order, so a test can also check which document comes first.
    std::vector<std::string> listed_paths() const {
        std::vector<std::string> paths;
        for (const RecentItem& item : recent_list()) paths.push_back(item.path);
        return paths;
    }
};

// Forgetting and launching must refuse a stale id with the same text.
constexpr std::string_view unavailable = "That recent document is no longer available";

TEST_F(Forget, HidesTheDocumentAndItsIdNoLongerResolves) {
    install("ivra");
    const std::string offer = document("offer.uvir");
    const std::string other = document("other.uvir");
    // Both openings lie in 2020, so a forget at the current time is later than either. That
    // "other" stays listed shows the line hides one path and not everything older.
    log("ivra.jsonl",
        {entry("ivra", offer, "Offer", "2020-01-01T00:00:00Z"), entry("ivra", other, "Other", "2020-01-01T00:00:00Z")});
    const std::string id = document_id("ivra", offer);

    const Result<Json> forgotten = forget_recent(id);
    ASSERT_TRUE(forgotten) << forgotten.error();
    EXPECT_EQ(forgotten.value(), Json(nullptr));
    EXPECT_EQ(listed_paths(), std::vector<std::string>{other});

    // The file is still on disk here; the forget line alone makes the id stop resolving, for both
    // commands.
    for (const auto& command : {forget_recent, launch_recent}) {
        const Result<Json> again = command(id);
        ASSERT_FALSE(again);
        EXPECT_EQ(again.error(), unavailable);
    }
}

TEST_F(Forget, HidesTheDocumentUnderTheFormTheLogNamesItByAndAtAnyOpeningTime) {
    install("ivra");
    install("rufto");
    install("qd");
    // The expected lines hold final paths, so the root is made canonical first. Otherwise a
    // temporary folder that is itself reached through a link would make them differ.
    const fs::path docs = fs::canonical(root.path()) / "docs";
    document("real/offer.uvir");
    std::error_code no_link;
    // Making a link can be refused, for example for want of rights on Windows, so that skips the
    // test instead of failing it.
    fs::create_directory_symlink(docs / "real", docs / "link", no_link);
    if (no_link) GTEST_SKIP() << "no symbolic link could be made here: " << no_link.message();
    const std::string plan = folder_document("Plan.uvrf");
    const std::string soon = text(fs::canonical(document("soon.md")));
    struct Case {
        const char* name;
        std::string app;
        std::string logged;  // the path as the log holds it
        std::string opened;
        std::vector<std::string> lines;  // written; "<now>" stands for the current second
    };
    // A document logged under another form than its final path gets two lines, the final path
    // first and the logged form second. A forget is never dated before the opening it hides:
    // 12:00:00.25+01:00 in 2999 is 11:00:00.25Z, later than the clock, so that instant is written
    // with its fraction.
    const Case cases[] = {
        {"through a link",
         "ivra",
         text(docs / "link" / "offer.uvir"),
         "2020-01-01T00:00:00Z",
         {forget(text(docs / "real" / "offer.uvir"), "<now>"), forget(text(docs / "link" / "offer.uvir"), "<now>")}},
        {"with a trailing separator",
         "rufto",
         text(docs / "Plan.uvrf") + "/",
         "2020-01-01T00:00:00Z",
         {forget(text(docs / "Plan.uvrf"), "<now>"), forget(text(docs / "Plan.uvrf") + "/", "<now>")}},
        // Already final: one line, at the opening instant, which is still to come.
        {"opened in the future", "qd", soon, "2999-01-01T12:00:00.25+01:00", {forget(soon, "2999-01-01T11:00:00.25Z")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log(c.app + ".jsonl", {entry(c.app, c.logged, c.name, c.opened)});
        ASSERT_EQ(listed_paths().front(), c.logged);
        // The log keeps growing from case to case, so its size is noted before the forget and only
        // what follows is compared.
        const std::size_t written_before = hub_log_contents().size();

        // The written time is cut to whole seconds, so both clock readings are cut as well.
        // Without that, a forget within the same second could seem to come before the first
        // reading.
        const auto before = floor<seconds>(system_clock::now());
        const Result<Json> forgotten = forget_recent(document_id(c.app, c.logged));
        const auto after = floor<seconds>(system_clock::now());
        ASSERT_TRUE(forgotten) << forgotten.error();

        const std::string written = hub_log_contents().substr(written_before);
        std::string expected;
        for (const std::string& line : c.lines) expected += line + "\n";
        std::smatch now;
        const bool at_now = expected.find("<now>") != std::string::npos;
        // The first time found replaces each "<now>" in the expected text, so two lines must carry
        // the same instant. If none is found, the placeholder stays and the comparison below
        // fails. The raw string needs its own delimiter because the pattern contains a parenthesis
        // followed by a quote.
        if (at_now && std::regex_search(written, now, std::regex(R"re("forget":"([^"]*)")re"))) {
            const auto instant = parse_log_time(now[1].str());
            ASSERT_TRUE(instant.has_value());
            EXPECT_GE(instant->seconds, before.time_since_epoch().count());
            EXPECT_LE(instant->seconds, after.time_since_epoch().count());
            EXPECT_EQ(instant->nanoseconds, 0u);
            expected = std::regex_replace(expected, std::regex("<now>"), now[1].str());
        }
        EXPECT_EQ(written, expected);
        const std::vector<std::string> listed = listed_paths();
        EXPECT_EQ(std::count(listed.begin(), listed.end(), c.logged), 0);
    }
    EXPECT_EQ(listed_paths(), std::vector<std::string>{});
    // The final form's line hides the document under that name too.
    log("ivra.jsonl", {entry("ivra", text(docs / "real" / "offer.uvir"), "Real", "2020-01-01T00:00:00Z")});
    // This path was never logged before; the line written for the link case covers it, as 2020 is
    // earlier than that forget.
    EXPECT_EQ(listed_paths(), std::vector<std::string>{});
}

TEST_F(Forget, CreatesTheRecentFolderAndItsLog) {
    // Nothing exists yet, so append_forget has to make the folders as well as the file.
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

    // 14:05:07.9 is written as 14:05:07, which is before the opening at 07.5, so the document
    // stays.
    ASSERT_TRUE(append_forget(notes, march_9 + 14h + 5min + 7s + 900ms));
    EXPECT_EQ(listed_paths(), std::vector<std::string>{notes});

    // 14:05:08.9 is written as 14:05:08, now later than 07.5, so it goes.
    ASSERT_TRUE(append_forget(notes, march_9 + 14h + 5min + 8s + 900ms));
    EXPECT_EQ(listed_paths(), std::vector<std::string>{});

    // Opened again afterwards: listed again, at the top.
    const std::string other = document("other.md");
    log("qd.jsonl",
        {entry("qd", other, "Other", "2025-03-09T15:00:00Z"), entry("qd", notes, "Notes", "2025-03-09T16:00:00Z")});
    // The opening at 16:00 is later than the forget at 14:05:08 and newer than the other
    // document's at 15:00.
    EXPECT_EQ(listed_paths(), (std::vector<std::string>{notes, other}));
}

TEST_F(Forget, AnIdThatNoLongerResolvesWritesNothing) {
    install("wendal");
    const std::string report = document("report.pdf");
    log("wendal.jsonl", {entry("wendal", report, "Report", "2025-03-09T10:00:00Z")});
    // Taken while the file exists, as a page would hold it; the file is removed afterwards.
    const std::string id = document_id("wendal", report);

    fs::remove(report);  // after the page was shown the list
    for (const std::string& attempt : {id, std::string("r0000000000000000")}) {
        const Result<Json> result = forget_recent(attempt);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), unavailable);
    }
    // The application's log is already in place, so only the absence of hub.jsonl shows that
    // nothing was written.
    EXPECT_FALSE(fs::exists(hub_log()));
}

TEST_F(Forget, RefusesAClockOutsideFourDigitYearsBeforeTouchingAnyFile) {
    // One time lies just past year 9999 and one before year 0; neither fits the four-digit year of
    // the log's time format.
    for (const ClockTime now : {ClockTime(sys_days(year{10000} / 1 / 1)), ClockTime(sys_days(year{-1} / 6 / 1))}) {
        const Result<void> appended = append_forget("/a.md", now);
        ASSERT_FALSE(appended);
        EXPECT_EQ(appended.error(), "Ulvanor refused an invalid forget time");
    }
    // The time has to be checked before any folder is made.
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
        // The variable must be back before this part, or the call would fail for the earlier
        // reason. The file then takes the name of a folder the log's path needs.
        env.set("LOCALAPPDATA", local());
        root.write_file("local/Ulvanor", "a file where the folder should be");
        const Result<void> appended = append_forget("/a.md", now);
        ASSERT_FALSE(appended);
        // Each system's own words for it.
        EXPECT_EQ(appended.error(), fs::path::preferred_separator == '\\' ? "File already exists. (os error 183)"
                                                                          : "Not a directory (os error 20)");
    }
}

}  // namespace
}  // namespace hub::recent
