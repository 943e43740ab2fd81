/*
 * Checks that LogLineParser turns a log line into its fields or refuses it, for recent and forget
 * entries, in object and array form. The first tests state the expected fields of single lines,
 * which makes the one-line parse the reference. The later ones hand whole blocks to
 * parse_recent_entries and compare what its callback receives, line by line, with that one-line
 * parse. Entries are copied into Fields on the way, so both sides can be compared and printed.
 * Each test keeps its parsers across many lines, so state left behind by a refused line would show
 * in the lines after it.
 */
#include "recent/log_line_parser.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "test_env.hpp"

namespace hub::recent {
namespace {

namespace fs = std::filesystem;

// Owned copies of an entry's four strings. The initialiser order is app, path, title, opened, the
// same as in the array form of a line; as all four have one type, swapping two of them would still
// compile.
struct Fields {
    std::string app, path, title, opened;
    bool operator==(const Fields&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Fields.
// Without it a failed comparison would show the struct as raw bytes.
void PrintTo(const Fields& f, std::ostream* out) {
    *out << "{" << f.app << ", " << f.path << ", " << f.title << ", " << f.opened << "}";
}

// Parses one line by itself and copies the members out, so a result can be kept while the same
// parser goes on to other lines. A refused line becomes nullopt, which lets callers compare
// success and failure with a single EXPECT_EQ.
std::optional<Fields> parse_recent(LogLineParser& parser, std::string_view line) {
    const auto entry = parser.parse_recent_entry(PaddedLine(line));
    if (!entry) return std::nullopt;
    return Fields{std::string(entry->app), std::string(entry->path), std::string(entry->title),
                  std::string(entry->opened)};
}

TEST(ParseRecentEntry, ReadsUsableLinesAndSkipsTheRest) {
    // The one reading that the first six cases must share, however their lines are written.
    const Fields offer{"ivra", "/d/offer.uvir", "Offer", "2025-03-09T14:05:07Z"};
    struct Case {
        const char* name;
        std::string line;
        // Empty means that the parser must refuse the line.
        std::optional<Fields> entry;
    };
    // All four members must be present once, as strings, whatever their order in an object.
    // Unknown members are skipped but still have to be readable JSON: a 30-digit integer passes,
    // while 1e400 and a lone surrogate refuse the whole line. The array form has no names, so it
    // needs exactly four strings in fixed order.
    const Case cases[] = {
        {"the object form", R"({"app":"ivra","path":"/d/offer.uvir","title":"Offer","opened":"2025-03-09T14:05:07Z"})",
         offer},
        {"members in any order",
         R"({"opened":"2025-03-09T14:05:07Z","title":"Offer","path":"/d/offer.uvir","app":"ivra"})", offer},
        {"white space around the value",
         " \t{ \"app\" : \"ivra\", "
         "\"path\":\"/d/offer.uvir\",\"title\":\"Offer\",\"opened\":\"2025-03-09T14:05:07Z\"}\r\n ",
         offer},
        {"the array form", R"(["ivra","/d/offer.uvir","Offer","2025-03-09T14:05:07Z"])", offer},
        {"other members of any type are skipped",
         R"({"pinned":true,"app":"ivra","n":1e5,"path":"/d/offer.uvir","x":null,"title":"Offer","o":{"app":1},"a":[1],"opened":"2025-03-09T14:05:07Z","pinned":false})",
         offer},
        {"other members may hold any JSON: numbers past 64 bits, deep nesting",
         R"({"app":"ivra","n":123456789012345678901234567890,"path":"/d/offer.uvir","title":"Offer","deep":)" +
             std::string(5000, '[') + std::string(5000, ']') + R"(,"opened":"2025-03-09T14:05:07Z"})",
         offer},
        {"a number too large for any float", R"({"app":"ivra","n":1e400,"path":"/a","title":"","opened":"t"})",
         std::nullopt},
        {"a lone surrogate", R"({"app":"ivra","path":"/a\ud800","title":"","opened":"t"})", std::nullopt},
        {"escapes are decoded", R"({"app":"ivra","path":"C:\\D\u00f6cs\\\"q\".uvir","title":"\t","opened":"x"})",
         Fields{"ivra", "C:\\D\u00f6cs\\\"q\".uvir", "\t", "x"}},
        {"the time is not checked here", R"({"app":"ivra","path":"/p","title":"","opened":"yesterday"})",
         Fields{"ivra", "/p", "", "yesterday"}},
        {"a member given twice", R"({"app":"ivra","path":"/a","path":"/a","title":"","opened":"2025-03-09T14:05:07Z"})",
         std::nullopt},
        {"a time as a number", R"({"app":"ivra","path":"/a","title":"","opened":1741529107})", std::nullopt},
        {"a missing title", R"({"app":"ivra","path":"/a","opened":"2025-03-09T14:05:07Z"})", std::nullopt},
        {"a null title", R"({"app":"ivra","path":"/a","title":null,"opened":"2025-03-09T14:05:07Z"})", std::nullopt},
        {"names are case-sensitive", R"({"App":"ivra","path":"/a","title":"","opened":"2025-03-09T14:05:07Z"})",
         std::nullopt},
        {"something after the value", R"({"app":"ivra","path":"/a","title":"","opened":"2025-03-09T14:05:07Z"} x)",
         std::nullopt},
        {"two values", R"({"app":"ivra","path":"/a","title":"","opened":"2025-03-09T14:05:07Z"}{})", std::nullopt},
        {"a byte-order mark before the value",
         "\xEF\xBB\xBF{\"app\":\"ivra\",\"path\":\"/a\",\"title\":\"\",\"opened\":\"2025-03-09T14:05:07Z\"}",
         std::nullopt},
        {"a line still being written", R"({"app":"ivra","path":"/a","title":"","ope)", std::nullopt},
        {"the array form short of a member", R"(["ivra","/a","2025-03-09T14:05:07Z"])", std::nullopt},
        {"the array form with a member too many", R"(["ivra","/a","","2025-03-09T14:05:07Z",""])", std::nullopt},
        {"the array form with a number", R"(["ivra","/a",3,"2025-03-09T14:05:07Z"])", std::nullopt},
        {"a string", R"("ivra")", std::nullopt},
        {"an empty line", "", std::nullopt},
        {"a blank line", " \r", std::nullopt},
    };
    // Shared by all cases on purpose: the escapes case, for example, must succeed right after two
    // refused lines.
    LogLineParser parser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_recent(parser, c.line), c.entry);
    }
}

// Forget entries need the two strings path and forget. The object form takes them in any order and
// skips extra members; the array form is path, then forget, with nothing more.
TEST(ParseForgetEntry, ReadsBothFormsWithTheSameRules) {
    struct Case {
        const char* name;
        std::string line;
        // The path first, then the forget time; empty if the line must be refused.
        std::optional<std::pair<std::string, std::string>> entry;
    };
    const Case cases[] = {
        {"the object form", R"({"path":"/a.pdf","forget":"2025-03-09T14:05:07Z"})",
         std::pair{"/a.pdf", "2025-03-09T14:05:07Z"}},
        {"the array form", R"(["/a.pdf","2025-03-09T14:05:07Z"])", std::pair{"/a.pdf", "2025-03-09T14:05:07Z"}},
        {"an extra member", R"({"forget":"t","app":"ivra","path":"/a.pdf"})", std::pair{"/a.pdf", "t"}},
        {"a recent entry is not a forget entry", R"({"app":"ivra","path":"/a","title":"","opened":"t"})", std::nullopt},
        {"a member given twice", R"({"path":"/a.pdf","forget":"t","forget":"t"})", std::nullopt},
        {"the array form with four members", R"(["ivra","/a","","t"])", std::nullopt},
    };
    LogLineParser parser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto entry = parser.parse_forget_entry(PaddedLine(c.line));
        // Has to be an ASSERT: if the parser accepted a line that should be refused, the checks
        // below would dereference an empty c.entry.
        ASSERT_EQ(entry.has_value(), c.entry.has_value());
        if (entry) {
            EXPECT_EQ(entry->path, c.entry->first);
            EXPECT_EQ(entry->forget, c.entry->second);
        }
    }
}

TEST(ParseRecentEntry, ReadsLinesInPlaceInsideAFile) {
    // The last line ends the file without LF: only the padding follows it.
    test::TempDir dir;
    const std::string line = R"({"app":"qd","path":"/n.md","title":"Notes","opened":"2025-03-09T14:05:07Z"})";
    // One text with three endings: CR LF, LF and none. All three must read alike.
    const LogLines lines = read_log_lines(dir.write_file("qd.jsonl", line + "\r\n" + line + "\n" + line));
    LogLineParser parser;
    int read = 0;
    // Each view goes to the parser as it is, without a PaddedLine around it. What follows the
    // first two lines in memory is the next line, not padding, and must not leak into their
    // entries.
    for (std::string_view each : lines) {
        const auto entry = parser.parse_recent_entry(each);
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->title, "Notes");
        ++read;
    }
    // Guards against a loop that passes because it saw too few lines.
    EXPECT_EQ(read, 3);
}

// Lines are parsed a run at a time; every line must still get exactly what parsing it alone gives it,
// whatever comes before and after it.
TEST(ParseRecentEntries, GiveEachLineWhatParsingItAloneGives) {
    const std::string good = R"({"app":"ivra","path":"/d/offer.uvir","title":"Offer","opened":"2025-03-09T14:05:07Z"})";
    // The third line has an app inside x as well as its own. A reader that matched names at any
    // depth would take "no" or see a duplicate, and so differ from the lone parse.
    const std::vector<std::string> usable = {
        good,
        R"( ["ivra","/d/a\"b.uvir","T\u00e9","2025-03-09T14:05:07Z"] )",
        R"({"x":{"app":"no"},"opened":"t","title":"","path":"/p","app":"qd","n":[1,2e3,null]})",
    };
    // Many of these leave a string or bracket open, or close one that was not opened. If parsing
    // state carried over a line break, they would spoil their neighbours or be completed by them.
    const std::vector<std::string> unusable = {
        R"({"app":"ivra","path":"/d/cut)",
        R"(["ivra","/a",)",
        good + "{}",
        good + " x",
        good + "]",
        "}",
        R"("ivra")",
        "true",
        "1e400",
        "\xEF\xBB\xBF" + good,
        "",
        " \t ",
        R"({"app":"ivra","path":"/a","path":"/a","title":"","opened":"t"})",
        R"({"app":"ivra","path":"/a","title":null,"opened":"t"})",
        R"({"x":tru,"app":"ivra","path":"/a","title":"","opened":"t"})",
        R"({"app":"ivra","path":"/a",)",  // a value that the next line would complete
        R"("title":"","opened":"t"})",
        // Not UTF-8: a cut write, a disk error.
        R"({"app":"ivra","path":"/d/offer.uvir","title":"Off)"
        "\xFF"
        R"(er","opened":"2025-03-09T14:05:07Z"})",
        R"({"app":"ivra","path":"/d/)"
        "\xC3\x28"
        R"(.uvir","title":"Offer","opened":"2025-03-09T14:05:07Z"})",
        R"(["ivra","/d/offer.uvir","Offer","2025-03-09T14:05:07Z")"
        "\xE6\x97",
    };
    std::vector<std::string> all = usable;
    all.insert(all.end(), unusable.begin(), unusable.end());

    // Puts the line end after each line, the last one included. A block whose last line has no end
    // therefore needs that line appended by hand.
    const auto join = [](const std::vector<std::string>& lines, std::string_view end) {
        std::string text;
        for (const std::string& line : lines) text.append(line).append(end);
        return text;
    };
    // The same lines with LF, with CR LF, and with a good last line that ends at the padding.
    std::vector<std::string> blocks = {join(all, "\n"), join(all, "\r\n"), join(all, "\n") + good};
    // Turning the order round gives each line other neighbours: what came before it now comes
    // after.
    std::vector<std::string> reversed(all.rbegin(), all.rend());
    blocks.push_back(join(reversed, "\n"));
    // Each damaged line somewhere inside a long run of good ones, and at its ends.
    for (const std::string& line : unusable) {
        // The second insertion moves the first one along, so the damaged line ends up at indexes
        // 0, 71 and 152 of 153 lines.
        std::vector<std::string> run(150, good);
        run.insert(run.begin() + 70, line);
        run.insert(run.begin(), line);
        run.push_back(line);
        blocks.push_back(join(run, "\n"));
    }

    // Two parsers, so that nothing the block parse leaves behind can affect the expected results.
    LogLineParser streamed;
    LogLineParser alone;
    for (const std::string& block : blocks) {
        // Enough of the block to recognise it; some blocks are over ten thousand bytes long.
        SCOPED_TRACE(block.substr(0, 200));
        const PaddedLine padded(block);
        std::vector<std::string> lines;
        std::vector<std::optional<Fields>> got;
        // The callback gets each line in order, with an empty entry for a refused one, so lines
        // and got stay parallel. The call returns true when no callback asked to stop.
        EXPECT_TRUE(streamed.parse_recent_entries(padded, [&](std::string_view line, const auto& entry) {
            lines.emplace_back(line);
            got.push_back(entry ? std::optional(Fields{std::string(entry->app), std::string(entry->path),
                                                       std::string(entry->title), std::string(entry->opened)})
                                : std::nullopt);
            return true;
        }));
        // Built from the same bytes through LogLines, so the block parse is also held to its rules
        // for splitting: empty lines count, and one CR before LF is dropped.
        std::vector<std::string> expected_lines;
        std::vector<std::optional<Fields>> expected;
        for (LogLines::iterator line(padded), end; line != end; ++line) {
            expected_lines.emplace_back(*line);
            expected.push_back(parse_recent(alone, *line));
        }
        // Checked apart from the entries, so a wrong split shows up as text and not just as
        // shifted results.
        EXPECT_EQ(lines, expected_lines);
        EXPECT_EQ(got, expected);
    }

    // Stopping is at once.
    const std::string three = join({good, good, good}, "\n");
    // The callback returns true on call 1 and false on call 2. The third line must then not be
    // delivered, and the false must come back from parse_recent_entries.
    int calls = 0;
    EXPECT_FALSE(
        streamed.parse_recent_entries(PaddedLine(three), [&](std::string_view, const auto&) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
}

// The shapes a quick reader might get wrong, each inside a run of ordinary lines, and random damage to
// ordinary lines: every line must get what parsing it alone gives it.
TEST(ParseRecentEntries, AgreeWithTheOneLineParseOnTrickyAndDamagedLines) {
    // A usable object without its closing brace. Appending "}" completes it, appending a member
    // first extends it, and substr(1) drops the opening brace so that a member can go in front.
    const std::string head = R"({"app":"ivra","path":"/d/a.uvir","title":"A","opened":"2025-03-09T14:05:07Z")";
    // Values for a member the parser skips, valid and invalid mixed. No verdict is written down
    // for them: the test asks for agreement with the one-line parse.
    const std::vector<std::string> extras = {
        "0",
        "-0",
        "-0.0",
        "12",
        "1.25",
        "01",
        "1.",
        ".5",
        "-",
        "+1",
        "1e5",
        "1E5",
        "1e+5",
        "2.5e-3",
        "123456789012345",
        "1234567890123456",
        "12345678901234567890",
        "99999999999999999999999",
        "1.7976931348623157e309",
        "true",
        "false",
        "null",
        "tru",
        "nul",
        "falsey",
        "True",
        "[]",
        "{}",
        "[1,2,[3,{\"a\":null}]]",
        "[1,]",
        "[,1]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{a:1}",
        "{\"a\":1 \"b\":2}",
        R"("x\"y")",
        R"("\u00e9")",
        R"("\ud800")",
        R"("\x")",
        "\"tab\there\"",
        "\"line\nbreak\"",
        "\"\xC3\xA9t\xC3\xA9\"",
        std::string(20, '[') + std::string(20, ']'),
        std::string(15, '[') + std::string(15, ']'),
        "[" + std::string(64, ' ') + "]",
        "\"unterminated",
    };
    std::vector<std::string> tricky;
    for (const std::string& extra : extras) {
        // Each value goes once behind the required members, when all four have been seen, and once
        // before them, when none has. A value of 12 gives {"app":...,"extra":12} and
        // {"extra":12,"app":...}.
        tricky.push_back(head + R"(,"extra":)" + extra + "}");
        tricky.push_back(R"({"extra":)" + extra + "," + head.substr(1) + "}");
    }
    // Variations of the line itself: what follows the closing brace, repeated names, a name
    // spelled with an escape, and control or multi-byte characters. The line with a NUL gives its
    // length, 52, because a std::string made from the bare literal would end at the NUL.
    const std::vector<std::string> shapes = {
        head + "}",
        head + " }",
        head + "}  ",
        head + "}\t",
        head + ",}",
        head + "}}",
        head + "} ,",
        R"({"app" : "ivra" , "path":"/a","title":"","opened":"t"})",
        R"({"app":"ivra","path":"/a","title":"","opened":"t","app":"ivra"})",
        R"({"app":"ivra","path":"/a","title":"","opened":"t","other":"x","other":"y"})",
        R"({"\u0061pp":"ivra","path":"/a","title":"","opened":"t"})",
        R"({"app":"iv\"ra","path":"/a","title":"","opened":"t"})",
        R"({"app":"ivra","path":"C:\\D\\a.uvir","title":"","opened":"t"})",
        R"({"app":"ivra","path":"/a","title":5,"opened":"t"})",
        R"({"app":"ivra","path":"/a","title":["x"],"opened":"t"})",
        R"({"app":"ivra","path":"/a","opened":"t"})",
        R"({})",
        R"([])",
        R"(["ivra","/a","","t"])",
        R"([ "ivra" , "/a" , "" , "t" ])",
        R"(["ivra","/a","","t",])",
        R"(["ivra","/a","","t","x"])",
        R"(["ivra","/a",""])",
        R"(["ivra","/a","",1])",
        R"(["ivra","/a","","t"]])",
        "{\"app\":\"ivra\",\"path\":\"/a\x01b\",\"title\":\"\",\"opened\":\"t\"}",
        "{\"app\":\"ivra\",\"path\":\"/a\x7F\",\"title\":\"\",\"opened\":\"t\"}",
        "{\"app\":\"ivra\",\"path\":\"/\xE8\xAD\xB0\xE4\xBA\x8B\",\"title\":\"\xF0\x9F\x93\x84\",\"opened\":\"t\"}",
        std::string("{\"app\":\"ivra\",\"path\":\"/a\0b\",\"title\":\"\",\"opened\":\"t\"}", 52),
        "\r" + head + "}\r",
        head + "}\xC2\xA0",
    };
    tricky.insert(tricky.end(), shapes.begin(), shapes.end());

    // Member names that start like a required one, or are exactly eight bytes long.
    for (const char* name : {"apps", "ap", "titles", "pathpath", "opened12", "openedX", "a"}) {
        // The odd name comes first with the value "x". Mistaking apps for app would make app a
        // duplicate and refuse a usable line.
        tricky.push_back(R"({")" + std::string(name) + R"(":"x",)" + head.substr(1) + "}");
    }
    // Every string end on either side of the reader's 64-byte steps, and lines far longer than most.
    for (std::size_t pad = 0; pad < 140; ++pad) {
        // The quote that ends the path is at offset 30 + pad of its line, so it runs from 30 to
        // 169 and crosses 64 at pad 34 and 128 at pad 98.
        tricky.push_back(R"({"app":"ivra","path":"/d/)" + std::string(pad, 'p') +
                         R"(.uvir","title":"T","opened":"2025-03-09T14:05:07Z"})");
    }
    for (const std::size_t size : {1000, 1023, 1024, 1025, 5000}) {
        tricky.push_back(R"({"app":"ivra","path":"/a","title":")" + std::string(size, 't') + R"(","opened":"t"})");
    }

    // Random damage: bytes dropped, repeated or replaced by JSON's structural characters.
    std::mt19937 random(20261215);
    // The nested view gives damage a chance to hit skipped numbers, arrays and objects as well as
    // the required strings.
    const std::string ordinary = head + R"(,"view":{"page":3,"zoom":1.25,"marks":[3,17]}})";
    constexpr std::string_view structural = "{}[]\",: \\-0.et";
    // The seed is fixed and picks use % instead of a standard distribution, whose results differ
    // between libraries, so a failing line can be produced again anywhere.
    for (int i = 0; i < 3000; ++i) {
        std::string damaged = ordinary;
        const int changes = 1 + static_cast<int>(random() % 3);
        // The empty check keeps the modulo below from dividing by zero.
        for (int c = 0; c < changes && !damaged.empty(); ++c) {
            const std::size_t at = random() % damaged.size();
            switch (random() % 3) {
                case 0:
                    damaged.erase(at, 1);
                    break;
                case 1:
                    damaged.insert(at, 1, damaged[at]);
                    break;
                default:
                    // The pick may equal the byte already there. A line left undamaged does no
                    // harm, since both parsers still have to agree on it.
                    damaged[at] = structural[random() % structural.size()];
                    break;
            }
        }
        tricky.push_back(damaged);
    }

    LogLineParser streamed;
    LogLineParser alone;
    std::vector<std::string> run;
    // An ordinary line follows each tricky one, so damage that spills over a line end shows up
    // there.
    for (const std::string& line : tricky) {
        run.push_back(line);
        run.push_back(head + "}");
    }
    std::string block;
    for (const std::string& line : run) block.append(line).append("\n");
    const PaddedLine padded(block);
    std::size_t at = 0;
    // The expected value is worked out inside the callback, while streamed is still in the middle
    // of its run. That is why alone must be a parser of its own.
    streamed.parse_recent_entries(padded, [&](std::string_view line, const auto& entry) {
        const std::optional<Fields> got =
            entry ? std::optional(Fields{std::string(entry->app), std::string(entry->path), std::string(entry->title),
                                         std::string(entry->opened)})
                  : std::nullopt;
        EXPECT_EQ(got, parse_recent(alone, line)) << "line " << at << ": " << line;
        ++at;
        return true;
    });
    // The comparisons above run per callback, so a parse that ended early would pass unnoticed
    // without this count. The value with the line break was used in two lines, which makes the
    // total run.size() + 2.
    std::size_t lines = 0;
    for (LogLines::iterator line(padded), end; line != end; ++line) ++lines;
    EXPECT_EQ(at, lines);
    EXPECT_GT(lines, run.size());  // one extra value holds a raw line break, which splits its line
}

}  // namespace
}  // namespace hub::recent
