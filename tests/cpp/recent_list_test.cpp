/*
 * Checks how the recent-documents list is built from the logs that applications append to. Each
 * fixture test installs fake applications, creates real documents, writes log lines with chosen
 * opening times, and compares what recent_documents, recent_list or find_recent answer. The logs
 * are merged first, with the latest opening of a path winning and the line read later breaking
 * ties; filters for forgetting, installation, type and existence then decide what is shown. Larger
 * histories must give the same answer when the reading or the checking is shared between two
 * threads. The last tests cover ids, names and document types directly.
 */
#include "recent/recent_list.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <regex>

#include "recent/history_reader.hpp"
#include "recent/path_checks.hpp"
#include "recent/two_threads.hpp"
#include "recent_env.hpp"

namespace hub::recent {
namespace {

namespace fs = std::filesystem;

using Recent = test::RecentEnv;

// "title @ app", newest first: enough to see merging, hiding and order at a glance.
std::vector<std::string> listed() {
    // The lookups use at(), which throws on a missing key, so a document without a title or app
    // fails the test instead of showing as an empty text.
    std::vector<std::string> shown;
    for (const Json& document : recent_documents()) {
        shown.push_back(document.at("title").get<std::string>() + " @ " + document.at("app").get<std::string>());
    }
    return shown;
}

using Shown = std::vector<std::string>;

// How many threads the cases meant for two must see at work: two, wherever the machine runs two at once.
std::size_t threads_meant() { return two_threads_help() ? 2 : 1; }

TEST_F(Recent, NoHistoryIsAnEmptyList) {
    // Ivra is installed and its log line is usable, so the second empty answer can come from
    // nothing but the missing LOCALAPPDATA. The fixture has already unset XDG_DATA_HOME, so that
    // variable cannot supply a folder either.
    install("ivra");
    EXPECT_EQ(recent_documents(), Json::array());  // no recent folder yet
    log("ivra.jsonl", {entry("ivra", document("a.uvir"), "A", "2025-03-09T10:00:00Z")});
    env.unset("LOCALAPPDATA");
    EXPECT_EQ(recent_documents(), Json::array());
}

TEST_F(Recent, AnswersEachDocumentWithItsIdTitleNameAppAndOpeningTime) {
    install("ivra");
    const std::string offer = document("Letters/offer.uvir");
    // 16:05:07.9996 at +02:00 is 14:05:07.9996 UTC. The expected openedMs ends in 107'999, so
    // digits beyond the millisecond are cut off; rounding would give 108'000.
    log("ivra.jsonl", {entry("ivra", offer, "Job offer", "2025-03-09T16:05:07.9996+02:00")});
    const Json documents = recent_documents();
    ASSERT_EQ(documents.size(), 1u);
    // Comparing the dumped text rather than the values also catches a field added, renamed or
    // changed in type.
    EXPECT_EQ(documents[0].dump(), Json({{"id", document_id("ivra", offer)},
                                         {"title", "Job offer"},
                                         {"name", "offer.uvir"},
                                         {"app", "ivra"},
                                         {"openedMs", 1'741'529'107'999}})
                                       .dump());
    EXPECT_TRUE(std::regex_match(documents[0].at("id").get<std::string>(), std::regex("r[0-9a-f]{16}")));
}

TEST_F(Recent, OneEntryPerDocumentTheLatestOpeningWins) {
    install("ivra");
    install("morva");
    install("tabix");
    const std::string letter = document("letter.uvir");
    const std::string sheet = document("sheet.uvtb");
    const std::string twice = document("twice.uvir");
    // 13:00 at +02:00 is 11:00 UTC, equal to Tabix's opening of the sheet. Had Ivra's line won,
    // the sheet would be missing altogether, because .uvtb is not one of Ivra's types. The two
    // openings of twice.uvir share an instant within one log, where the lower line wins.
    log("ivra.jsonl", {entry("ivra", letter, "Letter at ten", "2025-03-09T10:00:00Z"),
                       // The same instant as tabix's line below: the log read later wins.
                       entry("ivra", sheet, "Sheet via ivra", "2025-03-09T13:00:00+02:00"),
                       entry("ivra", twice, "First", "2025-03-09T08:00:00Z"),
                       entry("ivra", twice, "Second", "2025-03-09T08:00:00Z")});
    log("morva.jsonl", {entry("morva", letter, "Letter at nine", "2025-03-09T09:00:00Z")});
    log("tabix.jsonl", {entry("tabix", sheet, "Sheet", "2025-03-09T11:00:00Z")});
    EXPECT_EQ(listed(), (Shown{"Sheet @ tabix", "Letter at ten @ ivra", "Second @ ivra"}));
}

TEST_F(Recent, AnOlderLineReadLaterDoesNotReplaceANewerOne) {
    install("qd");
    const std::string notes = document("notes.md");
    // The position in a log settles equal instants and nothing else: 12:00 on the first line beats
    // 11:00 on the second.
    log("qd.jsonl",
        {entry("qd", notes, "New", "2025-03-09T12:00:00Z"), entry("qd", notes, "Old", "2025-03-09T11:00:00Z")});
    EXPECT_EQ(listed(), (Shown{"New @ qd"}));
}

TEST_F(Recent, ALineIsOnlyReadFromItsOwnApplicationsLog) {
    install("ivra");
    install("tabix");
    // Tabix is installed and the sheet has its type, so the line is dropped purely because it
    // stands in Ivra's log. Pomra's line is in the right log, but Pomra is not installed.
    log("ivra.jsonl", {entry("tabix", document("sheet.uvtb"), "Sheet", "2025-03-09T10:00:00Z")});
    log("pomra.jsonl", {entry("pomra", document("plan.uvir"), "Plan", "2025-03-09T10:00:00Z")});
    EXPECT_EQ(listed(), Shown{});
}

TEST_F(Recent, SkipsUnusableLinesAndUnreadableLogs) {
    install("ivra");
    install("wendal");
    const std::string good = entry("ivra", document("good.uvir"), "Good", "2025-03-09T10:00:00Z");
    // Three lines fail for different reasons: no JSON at all, 30 February, and a time without an
    // offset, which names no instant. The last line gives app, path, title and opening time as an
    // array instead of an object, and that form is accepted.
    log("ivra.jsonl",
        {"not json", entry("ivra", document("feb.uvir"), "No such day", "2025-02-30T10:00:00Z"),
         entry("ivra", document("nooffset.uvir"), "No offset", "2025-03-09T10:00:00"), good,
         R"(["ivra",)" + Json(document("array.uvir")).dump() + R"(,"Array form","2025-03-09T09:00:00Z"])"});
    // A line that is not UTF-8 is unusable like any damaged line; the rest of its log counts.
    log("wendal.jsonl", {entry("wendal", document("a.pdf"), "A", "2025-03-09T11:00:00Z"), "\xFF",
                         R"({"app":"wendal","path":")" + document("b.pdf") +
                             "\",\"title\":\"B \xC3\x28\",\"opened\":\"2025-03-09T12:00:00Z\"}"});
    // B would come first with its 12:00 opening if its line were accepted. Its title is damaged
    // because 0xC3 starts a two-byte UTF-8 sequence and 0x28 cannot continue one.
    EXPECT_EQ(listed(), (Shown{"A @ wendal", "Good @ ivra", "Array form @ ivra"}));
}

TEST_F(Recent, ALineWithABadByteIsSkippedAndTheRestOfItsLogCounts) {
    install("ivra");
    install("tabix");
    // The bad line comes after usable lines and before others, in a log that spans several reading windows.
    const std::string early = entry("ivra", document("early.uvir"), "Early", "2025-03-09T10:00:00Z");
    // Leading spaces are legal JSON whitespace, so the padded line stays usable while pushing the
    // bad line some 300,000 bytes into the log. It repeats the first line's document and instant,
    // so Early must still appear once.
    const std::string padding(300'000, ' ');
    log("ivra.jsonl",
        {early, padding + early, "{\"app\":\"ivra\",\"path\":\"x\",\"title\":\"\xC3\x28\",\"opened\":\"t\"}",
         entry("ivra", document("late.uvir"), "Late", "2025-03-09T11:00:00Z")});
    // On equal instants the line read later wins, across logs as before.
    const std::string shared = document("shared.uvtb");
    log("tabix.jsonl", {entry("tabix", shared, "From Tabix", "2025-03-09T09:00:00Z")});
    // Kezzo's line ties with Tabix's and is read later, so it takes over the document even though
    // Kezzo is not installed. Merging comes before the filters: a winner that is then filtered out
    // does not give the document back to the line it beat.
    log("kezzo.jsonl", {entry("kezzo", shared, "Not installed", "2025-03-09T09:00:00Z")});
    EXPECT_EQ(listed(), (Shown{"Late @ ivra", "Early @ ivra"}));
    install("kezzo");
    EXPECT_EQ(listed(), (Shown{"Late @ ivra", "Early @ ivra"}));  // not Kezzo's type, and its line was read later
    // With the winning line gone, Tabix's opening is the latest again. This shows that the
    // document itself was fit for the list all along.
    fs::remove(recent() / "kezzo.jsonl");
    EXPECT_EQ(listed(), (Shown{"Late @ ivra", "Early @ ivra", "From Tabix @ tabix"}));
}

TEST_F(Recent, LinesOfTheFullParserAmongQuickOnesKeepTheirOwnTexts) {
    // A title with quotes has escapes: its line goes to the full parser, whose texts last only until its next
    // line, while the lines around it are read in place.
    install("ivra");
    std::vector<std::string> lines;
    Shown newest_first;
    for (int i = 0; i < 20; ++i) {
        const std::string n = std::to_string(i);
        // Titles 0, 3, 6 and so on are plain and the two after each are quoted, so the log
        // switches between the two ways of reading again and again. Every title carries its own
        // number, so a text overwritten by a later line would show up as a wrong title.
        const std::string title = i % 3 == 0 ? "Plain " + n : "\"Quoted\" " + n;
        const std::string minute = (i < 10 ? "0" : "") + n;
        lines.push_back(entry("ivra", document("d" + n + ".uvir"), title, "2025-03-09T10:" + minute + ":00Z"));
        // The minutes rise with i, so putting each title at the front builds the expected
        // newest-first order. Twenty documents stay below the list's limit of thirty.
        newest_first.insert(newest_first.begin(), title + " @ ivra");
    }
    log("ivra.jsonl", lines);
    EXPECT_EQ(listed(), newest_first);
}

TEST_F(Recent, LargeHistoriesReadOnTwoThreadsMergeAsOnePassWould) {
    install("ivra");
    install("wendal");
    // Past a megabyte of logs the first log and the rest are read on two threads: here Ivra's alone, then
    // Wendal's.
    const std::string filler = entry("ivra", "/nowhere/filler.uvir", std::string(1000, 'f'), "2020-01-01T00:00:00Z");
    // 700 fillers with titles of 1000 characters make each log larger than 700,000 bytes, so the
    // two together pass a megabyte. The fillers never reach the list: their path does not exist,
    // and in Wendal's log they also name the wrong application. They stand first, which leaves the
    // lines that matter at the end of each log.
    const auto log_with_filler = [&](const std::string& name, std::vector<std::string> lines) {
        lines.insert(lines.begin(), 700, filler);
        log(name, lines);
    };
    const std::string shared = document("shared.pdf");
    const std::string letter = document("letter.uvir");
    const std::string report = document("report.pdf");
    // Each document tests one merging rule across the threads: shared.pdf ties at 10:00,
    // letter.uvir is newer in the first log, and report.pdf is newer in the first log under an
    // application that does not have its type.
    log_with_filler("ivra.jsonl", {entry("ivra", shared, "Via Ivra", "2025-03-09T10:00:00Z"),
                                   entry("ivra", letter, "Letter", "2025-03-09T12:00:00Z"),
                                   entry("ivra", report, "Report via Ivra", "2025-03-09T14:00:00Z"),
                                   entry("ivra", document("tie.uvir"), "Tie Ivra", "2025-03-09T09:00:00Z")});
    log_with_filler("wendal.jsonl", {entry("wendal", shared, "Via Wendal", "2025-03-09T10:00:00Z"),
                                     entry("wendal", letter, "Letter via Wendal", "2025-03-09T11:00:00Z"),
                                     entry("wendal", report, "Report", "2025-03-09T13:00:00Z"),
                                     entry("wendal", document("tie.pdf"), "Tie Wendal", "2025-03-09T09:00:00Z")});
    // The later log wins equal instants and comes first among them; Ivra's later opening of a PDF hides it.
    EXPECT_EQ(listed(), (Shown{"Letter @ ivra", "Via Wendal @ wendal", "Tie Wendal @ wendal", "Tie Ivra @ ivra"}));
    // The list looks the same however it was read, so the report is what proves that the second
    // thread took part.
    EXPECT_EQ(History(recent()).report().threads, threads_meant());

    // A bad byte in the log read on the second thread: only its line is lost.
    std::ofstream(recent() / "wendal.jsonl", std::ios::binary | std::ios::app)
        << "\xFF\n"
        << entry("wendal", document("late.pdf"), "Late", "2025-03-09T15:00:00Z") << "\n";
    EXPECT_EQ(listed(), (Shown{"Late @ wendal", "Letter @ ivra", "Via Wendal @ wendal", "Tie Wendal @ wendal",
                               "Tie Ivra @ ivra"}));
}

TEST_F(Recent, OneLargeLogIsReadInTwoHalvesThatMergeAsOnePassWould) {
    install("qd");
    const std::string filler = entry("qd", "/nowhere/filler.md", std::string(1000, 'f'), "2020-01-01T00:00:00Z");
    const std::string notes = document("notes.md");
    // Rewrites the log with one document opened at the same instant near both ends, so the winner
    // depends on comparing positions across the two halves. The 1400 fillers between them bring
    // this single log past a megabyte by itself.
    const auto history = [&](std::size_t bad_line_at) {
        std::vector<std::string> lines = {entry("qd", notes, "Early", "2025-03-09T10:00:00Z"),
                                          entry("qd", document("tie-early.md"), "Tie early", "2025-03-09T09:00:00Z")};
        lines.insert(lines.end(), 1400, filler);
        lines.push_back(entry("qd", notes, "Late", "2025-03-09T10:00:00Z"));
        lines.push_back(entry("qd", document("tie-late.md"), "Tie late", "2025-03-09T09:00:00Z"));
        // Without a bad line there are 1404 lines: two early ones, 1400 fillers and two late ones.
        // An index of 2 puts the bad line just before the fillers, and 1403 puts it between the
        // two late lines. SIZE_MAX is past the end and inserts nothing.
        if (bad_line_at < lines.size()) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(bad_line_at), "\xFF");
        // log() appends, so the previous round's file must go first, or its lines would take part
        // in the next merge.
        fs::remove(recent() / "qd.jsonl");
        log("qd.jsonl", lines);
    };
    history(SIZE_MAX);
    EXPECT_EQ(listed(), (Shown{"Late @ qd", "Tie late @ qd", "Tie early @ qd"}));
    const ReadingReport reading = History(recent()).report();
    EXPECT_EQ(reading.threads, threads_meant());
    // The comparison works in both directions: two threads need more than one piece, and a single
    // thread must not have cut the log at all.
    EXPECT_EQ(reading.pieces > 1, reading.threads == 2) << "one log read on two threads is cut into pieces";
    // A bad byte in either half loses only its line; positions still order the halves.
    for (const std::size_t bad_line_at : {2, 1403}) {
        history(bad_line_at);
        EXPECT_EQ(listed(), (Shown{"Late @ qd", "Tie late @ qd", "Tie early @ qd"})) << "bad line at " << bad_line_at;
    }
}

TEST_F(Recent, ReadsLinesLongerThanTheReadingWindow) {
    install("qd");
    const std::string long_title(700'000, 'x');
    log("qd.jsonl", {entry("qd", document("long.md"), long_title, "2025-03-09T10:00:00Z")});
    // Written directly because log() ends each line with LF. The last line of a log must count
    // even when the file ends without one.
    std::ofstream(recent() / "qd.jsonl", std::ios::binary | std::ios::app)
        << entry("qd", document("last.md"), "Last, without LF", "2025-03-09T11:00:00Z");
    const std::vector<RecentItem> items = recent_list();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].title, "Last, without LF");
    EXPECT_EQ(items[1].title, long_title);
}

TEST_F(Recent, OrdersNewestFirstByInstant) {
    install("qd");
    // In UTC the lines are 11:00, 12:00, 11:30, 11:00:00.5 and 12:00. Sorting the texts would put
    // c.md last because it starts with 08:30, and ignoring fractions would make d.md tie with
    // a.md.
    log("qd.jsonl", {entry("qd", document("a.md"), "11:00 UTC", "2025-03-09T12:00:00+01:00"),
                     entry("qd", document("b.md"), "12:00 UTC", "2025-03-09T12:00:00Z"),
                     entry("qd", document("c.md"), "11:30 UTC", "2025-03-09T08:30:00-03:00"),
                     entry("qd", document("d.md"), "11:00:00.5 UTC", "2025-03-09T11:00:00.5Z"),
                     entry("qd", document("e.md"), "also 12:00 UTC, read later", "2025-03-09T12:00:00Z")});
    EXPECT_EQ(listed(), (Shown{"also 12:00 UTC, read later @ qd", "12:00 UTC @ qd", "11:30 UTC @ qd",
                               "11:00:00.5 UTC @ qd", "11:00 UTC @ qd"}));
}

TEST_F(Recent, AForgetHidesOpeningsUpToItsInstant) {
    install("ivra");
    const std::string kept = document("kept.uvir");
    const std::string at_instant = document("at-instant.uvir");
    const std::string reopened = document("reopened.uvir");
    const std::string twice = document("twice.uvir");
    const std::string other_form = document("other-form.uvir");
    log("ivra.jsonl", {entry("ivra", kept, "Opened after its forget", "2025-03-09T10:00:01Z"),
                       entry("ivra", at_instant, "Forgotten at its opening", "2025-03-09T12:00:00+02:00"),
                       entry("ivra", reopened, "Reopened later", "2025-03-09T09:00:00Z"),
                       entry("ivra", twice, "Forgotten twice", "2025-03-09T09:30:00Z"),
                       entry("ivra", other_form, "Named another way", "2025-03-09T08:00:00Z")});
    // A forget covers openings at or before its instant, so 12:00+02:00 is hidden by a forget at
    // 10:00Z, while an opening one second later stays. For twice.uvir the latest forget counts,
    // not the last line: 9:45 hides the 9:30 opening although 9:00 follows it. Paths are matched
    // as text, so the doubled slash forgets nothing, and a forget with an unreadable time is
    // ignored.
    log("hub.jsonl", {forget(kept, "2025-03-09T10:00:00Z"), forget(at_instant, "2025-03-09T10:00:00Z"),
                      forget(reopened, "2025-03-09T09:00:00Z"), forget(twice, "2025-03-09T09:45:00Z"),
                      forget(twice, "2025-03-09T09:00:00Z"),
                      forget(fs::path(other_form).parent_path().string() + "//other-form.uvir", "2025-03-09T11:00:00Z"),
                      forget(kept, "not a time")});
    EXPECT_EQ(listed(), (Shown{"Opened after its forget @ ivra", "Named another way @ ivra"}));

    // One second past the forget is enough to bring the document back, and it takes its place by
    // the new opening time.
    log("ivra.jsonl", {entry("ivra", reopened, "Reopened later", "2025-03-09T09:00:01Z")});
    EXPECT_EQ(listed(), (Shown{"Opened after its forget @ ivra", "Reopened later @ ivra", "Named another way @ ivra"}));
}

TEST_F(Recent, ListsOnlyExistingDocumentsOfInstalledApplicationsWithTheirType) {
    install("ivra");
    install("rufto");
    install("wendal");
    const std::string deleted = document("deleted.uvir");
    fs::remove(deleted);
    // Only Rufto insists on a folder; for Ivra a folder with the right extension passes, since the
    // name decides the type and the path merely has to exist. Extensions match in any case, which
    // is why SCAN.PDF is listed.
    log("ivra.jsonl", {entry("ivra", document("kept.uvir"), "Kept", "2025-03-09T10:00:00Z"),
                       entry("ivra", deleted, "Deleted", "2025-03-09T10:00:00Z"),
                       entry("ivra", document("renamed.txt"), "Other type", "2025-03-09T10:00:00Z"),
                       entry("ivra", folder_document("folder.uvir"), "A folder is fine", "2025-03-09T09:00:00Z")});
    log("rufto.jsonl", {entry("rufto", folder_document("Thesis.uvrf"), "Rufto folder", "2025-03-09T08:00:00Z"),
                        entry("rufto", document("loose.uvrf"), "Rufto file", "2025-03-09T08:00:00Z")});
    log("wendal.jsonl", {entry("wendal", document("SCAN.PDF"), "Capitals", "2025-03-09T07:00:00Z")});
    log("tabix.jsonl", {entry("tabix", document("sheet.uvtb"), "Not installed", "2025-03-09T11:00:00Z")});
    EXPECT_EQ(listed(), (Shown{"Kept @ ivra", "A folder is fine @ ivra", "Rufto folder @ rufto", "Capitals @ wendal"}));
}

TEST_F(Recent, ManyDocumentsInOneFolderAreCheckedAsOneByOne) {
    install("ivra");
    install("rufto");
    // Enough documents in one folder that it is listed instead of asking for each; links, a folder, a
    // deleted file and other spellings must still come out as a query of each path would have it.
    std::vector<std::string> lines;
    // The minute is 10 plus the number of lines so far, so it always has two digits and each
    // document added is newer than the one before.
    const auto add = [&](std::string_view app, const std::string& path, const std::string& title) {
        lines.push_back(entry(app, path, title, "2025-03-09T10:" + std::to_string(10 + lines.size()) + ":00Z"));
    };
    for (int i = 0; i < 8; ++i) add("ivra", document("plain" + std::to_string(i) + ".uvir"), "Plain");
    const std::string docs = text(root.path() / "docs");
    // The first link is made with an error code so that a system or account that cannot create
    // links skips the test instead of failing it. The later links have no such guard, since by
    // then links are known to work.
    std::error_code no_link;
    fs::create_symlink(docs + "/plain0.uvir", docs + "/link.uvir", no_link);
    if (no_link) GTEST_SKIP() << "no symbolic link could be made here: " << no_link.message();
    add("ivra", docs + "/link.uvir", "Link to a file");
    fs::create_symlink(docs + "/nothing.uvir", docs + "/dangling.uvir");
    add("ivra", docs + "/dangling.uvir", "Dangling link");
    const std::string gone = document("gone.uvir");
    fs::remove(gone);
    add("ivra", gone, "Deleted");
    add("ivra", folder_document("folder.uvir"), "Folder");
    add("ivra", docs + "/./plain1.uvir", "Dot folder");
    add("ivra", docs + "//plain2.uvir", "Double separator");
    add("ivra", docs + "/PLAIN3.UVIR", "Other case");
    fs::create_directory_symlink(folder_document("Book.uvrf"), docs + "/linked.uvrf");
    add("rufto", docs + "/linked.uvrf", "Link to a folder");
    add("rufto", document("loose.uvrf"), "Rufto file");
    std::vector<std::string> ivra_lines, rufto_lines;
    // The lines were collected in one sequence to get rising times, but a line counts only in its
    // own application's log, so they are sorted by their app field before writing.
    for (const std::string& line : lines)
        (line.find(R"("app":"rufto")") != std::string::npos ? rufto_lines : ivra_lines).push_back(line);
    for (const std::string& line : ivra_lines) log("ivra.jsonl", {line});
    for (const std::string& line : rufto_lines) log("rufto.jsonl", {line});

    std::vector<std::string> titles;
    for (const RecentItem& item : recent_list()) titles.push_back(item.title);
    // Paths that differ as text stay separate documents, so plain1 and plain2 appear twice: once
    // as Plain and once under their other spelling. The dangling link, the deleted file, the
    // capitalised name that matches no file and Rufto's plain file are absent.
    EXPECT_EQ(titles, (std::vector<std::string>{"Link to a folder", "Double separator", "Dot folder", "Folder",
                                                "Link to a file", "Plain", "Plain", "Plain", "Plain", "Plain", "Plain",
                                                "Plain", "Plain"}));
}

TEST_F(Recent, ALongListIsCheckedWhole) {
    install("qd");
    // Enough documents that the checks are shared between two threads: 400 in 50 folders of 8 and 100 in
    // folders of their own, newest first; every third one is gone.
    std::vector<std::string> lines;
    std::vector<std::string> expected;
    std::vector<std::string> paths;
    for (int k = 0; k < 500; ++k) {
        // k % 50 deals the first 400 documents over 50 folders, eight to each, so crowded folders
        // and folders with a single document are both checked in one list.
        const std::string folder = k < 400 ? "crowded" + std::to_string(k % 50) : "alone" + std::to_string(k);
        const std::string path = document(folder + "/note" + std::to_string(k) + ".md");
        if (k % 3 == 0) {
            fs::remove(path);
        } else if (expected.size() < 30) {
            // Multiples of three are deleted, so the thirty expected titles run from Note 1, Note
            // 2 and Note 4 up to Note 44.
            expected.push_back("Note " + std::to_string(k));
        }
        char opened[32];
        // The time is 500 - k minutes after midnight: 08:20 for k = 0 and 00:01 for k = 499. A
        // lower k is therefore newer, and expected fills in list order.
        std::snprintf(opened, sizeof opened, "2025-03-09T%02d:%02d:00Z", (500 - k) / 60, (500 - k) % 60);
        lines.push_back(entry("qd", path, "Note " + std::to_string(k), opened));
        paths.push_back(path);
    }
    log("qd.jsonl", lines);
    std::vector<std::string> titles;
    for (const RecentItem& item : recent_list()) titles.push_back(item.title);
    EXPECT_EQ(titles, expected);
    // The views point into paths, which must stay alive and unchanged while PathKinds uses them.
    const std::vector<std::string_view> path_views(paths.begin(), paths.end());
    EXPECT_EQ(PathKinds(path_views).threads(), threads_meant());
}

TEST_F(Recent, KeepsThirtyAndDocumentsThatVanishedTakeNoPlace) {
    install("qd");
    install("ivra");
    std::vector<std::string> ids;
    // One document more than the list holds, a minute apart, so Note 0 is the oldest and the one
    // that must drop out.
    for (int minute = 0; minute < 31; ++minute) {
        const std::string path = document("note" + std::to_string(minute) + ".md");
        char opened[32];
        std::snprintf(opened, sizeof opened, "2025-03-09T10:%02d:00Z", minute);
        log("qd.jsonl", {entry("qd", path, "Note " + std::to_string(minute), opened)});
        ids.push_back(document_id("qd", path));
    }
    // Newer than all of them, but gone or not qualifying.
    const std::string gone = document("gone.md");
    fs::remove(gone);
    log("qd.jsonl", {entry("qd", gone, "Gone", "2025-03-09T11:00:00Z")});
    log("tabix.jsonl", {entry("tabix", document("s.uvtb"), "Not installed", "2025-03-09T11:00:00Z")});

    const std::vector<RecentItem> items = recent_list();
    ASSERT_EQ(items.size(), 30u);
    EXPECT_EQ(items.front().title, "Note 30");
    EXPECT_EQ(items.back().title, "Note 1");
    // An id is found only while its document is among the thirty listed, even though the file and
    // its log line still exist.
    EXPECT_EQ(find_recent(ids[0]), std::nullopt);
    ASSERT_TRUE(find_recent(ids[1]).has_value());
    EXPECT_EQ(find_recent(ids[1])->title, "Note 1");
}

TEST_F(Recent, ABlankTitleShowsTheName) {
    install("kezzo");
    // Blank covers more than ASCII spaces: the third title is a tab, an ideographic space, a
    // no-break space and a line separator. A title with any visible text is kept as written,
    // including the spaces around it.
    log("kezzo.jsonl", {entry("kezzo", document("three spaces.db"), "   ", "2025-03-09T10:00:00Z"),
                        entry("kezzo", document("empty.sqlite"), "", "2025-03-09T09:00:00Z"),
                        entry("kezzo", document("unicode.gpkg"), "\t\u3000\u00a0\u2028", "2025-03-09T08:00:00Z"),
                        entry("kezzo", document("kept.uvkz"), "  Padded title ", "2025-03-09T07:00:00Z")});
    EXPECT_EQ(listed(), (Shown{"three spaces.db @ kezzo", "empty.sqlite @ kezzo", "unicode.gpkg @ kezzo",
                               "  Padded title  @ kezzo"}));
}

TEST_F(Recent, AnOpeningBefore1970IsTimeZero) {
    install("qd");
    // The document stays in the list; only its time is raised to zero, so callers never receive a
    // negative openedMs.
    log("qd.jsonl", {entry("qd", document("old.md"), "Old", "1969-07-20T20:17:40Z")});
    const Json documents = recent_documents();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].at("openedMs"), 0);
}

TEST_F(Recent, FindRecentMatchesTheIdExactly) {
    install("wendal");
    const std::string report = document("report.pdf");
    log("wendal.jsonl", {entry("wendal", report, "Report", "2025-03-09T10:00:00Z")});
    const std::string id = document_id("wendal", report);
    ASSERT_TRUE(find_recent(id).has_value());
    EXPECT_EQ(find_recent(id)->path, report);
    // The leading r turns into R, so the changed id differs even if its hash digits happen to
    // contain no letters.
    std::string upper = id;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(find_recent(upper), std::nullopt);
    // The same path under another slug has another id, so an id also says which application opens
    // the document.
    EXPECT_EQ(find_recent(document_id("ivra", report)), std::nullopt);
    EXPECT_EQ(find_recent(""), std::nullopt);
}

// An id is the letter r and sixteen hexadecimal digits. Fixed values are compared because a change
// of hash, key or input layout would still give well-formed ids, but different ones. Without a
// separator, qd with x/a.md and qdx with /a.md would both be hashed as qdx/a.md.
TEST(DocumentId, IsTheHashOfSlugAndPathInSeventeenCharacters) {
    // The expected digits come from CPython's SipHash-1-3 (see siphash_test.cpp).
    EXPECT_EQ(document_id("ivra", "/home/ana/Letters/offer.uvir"), "r7a0b208844bacd9d");
    EXPECT_EQ(document_id("wendal", "C:\\\\Docs\\\\a.pdf"), "r903bc68d575c2df5");
    // The separator byte keeps slug and path apart.
    EXPECT_NE(document_id("qd", "x/a.md"), document_id("qdx", "/a.md"));
}

TEST(DocumentName, IsTheLastComponentOrTheWholePath) {
    struct Case {
        std::string_view path;
        std::string_view name;
    };
    // Separators at the end are passed over before the last component is taken. Where no usable
    // name remains, as for a path of slashes, one ending in two dots or an empty one, the whole
    // path is returned unchanged.
    const Case cases[] = {
        {"/home/ana/offer.uvir", "offer.uvir"},
        {"/srv/refs/Thesis.uvrf/", "Thesis.uvrf"},
        {"/srv/refs/Thesis.uvrf//", "Thesis.uvrf"},
        {"relative.md", "relative.md"},
        {"/", "/"},
        {"//", "//"},
        {"/home/ana/..", "/home/ana/.."},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(document_name(c.path), c.name);
    }
}

// Adds nothing to the sandbox; it gives the type tests a suite name of their own.
class DocumentType : public test::RecentEnv {};

TEST_F(DocumentType, FollowsTheExtensionTable) {
    struct Case {
        std::string_view slug;
        std::string_view name;
        bool ok;
    };
    // The extension starts at the last dot and needs something before that dot: .md has none,
    // while ..md has a dot there and passes. It is compared whole and without regard to case, so a
    // trailing space or an extra non-ASCII letter spoils it. Slugs, in contrast, must match
    // exactly, as Ivra with a capital shows.
    const Case cases[] = {
        {"ivra", "a.uvir", true},
        {"ivra", "a.UVIR", true},
        {"ivra", "a.uvtb", false},
        {"tabix", "a.uvtb", true},
        {"morva", "a.uvmo", true},
        {"morva", "a.uvms", true},
        {"kezzo", "a.uvkz", true},
        {"kezzo", "a.db", true},
        {"kezzo", "a.gpkg", true},
        {"kezzo", "a.sqlite", true},
        {"kezzo", "a.Sqlite3", true},
        {"qd", "a.md", true},
        {"qd", "a.markdown", true},
        {"wendal", "a.PDF", true},
        {"pomra", "a.uvir", false},
        {"unknown", "a.pdf", false},
        {"Ivra", "a.uvir", false},
        {"qd", "md", false},
        {"qd", ".md", false},
        {"qd", "..md", true},
        {"qd", "a.tar.md", true},
        {"qd", "a.md.txt", false},
        {"qd", "a.", false},
        {"qd", "a.md ", false},
        {"wendal", "a.pdf\xC4\xB0", false},
    };
    for (const Case& c : cases) {
        // Names the slug and file in a failure message, since all the cases share a single
        // expectation.
        SCOPED_TRACE(std::string(c.slug) + " " + std::string(c.name));
        EXPECT_EQ(document_type_ok(c.slug, document(c.name)), c.ok);
    }
}

TEST_F(DocumentType, ARuftoDocumentMustBeAFolder) {
    // Both conditions must hold for Rufto: the path is an existing folder and its name ends in
    // .uvrf. A separator at the end does not hide the extension.
    EXPECT_TRUE(document_type_ok("rufto", folder_document("Thesis.uvrf")));
    EXPECT_TRUE(document_type_ok("rufto", folder_document("Trailing.uvrf") + "/"));
    EXPECT_FALSE(document_type_ok("rufto", document("loose.uvrf")));
    EXPECT_FALSE(document_type_ok("rufto", text(root.path() / "missing.uvrf")));
    EXPECT_FALSE(document_type_ok("rufto", folder_document("Thesis.uvir")));
    // Only the name counts for the others: a missing file or a folder still has its type.
    EXPECT_TRUE(document_type_ok("ivra", text(root.path() / "missing.uvir")));
}

}  // namespace
}  // namespace hub::recent
