/*
 * Checks the conversions between log time texts and instants, in both directions. parse_log_time
 * must give exact seconds and nanoseconds for each accepted form and nullopt for the rest; the
 * tests for ordering and milliseconds build on its results. The formatting tests compare the
 * written text and then parse it again, so reader and writer are held to the same rules. An
 * Instant counts seconds from 1970 in UTC, with a fraction that runs forward from that second.
 */
#include "recent/log_time.hpp"

#include <gtest/gtest.h>

namespace hub::recent {
namespace {

using namespace std::chrono;

// 2025-03-09T14:05:07Z
constexpr std::int64_t march_9_2025_140507 = 1741529107;

// Offsets are subtracted to reach UTC: 14:04:07+23:59 on 10 March is 14:05:07Z on 9 March.
// Fraction digits after the ninth are cut, not rounded.
TEST(ParseLogTime, ReadsEveryAcceptedForm) {
    struct Case {
        std::string_view text;
        Instant instant;
    };
    // Before 1970 the seconds round down and the fraction still counts up: a quarter second after
    // 23:59:59 is {-1, 250'000'000}, not a negative fraction. A leap second keeps the seconds of
    // :59 and adds a full 1'000'000'000 to the nanoseconds, so that field can exceed one second.
    const Case cases[] = {
        {"2025-03-09T14:05:07Z", {march_9_2025_140507, 0}},
        {"2025-03-09t14:05:07z", {march_9_2025_140507, 0}},
        {"2025-03-09 14:05:07Z", {march_9_2025_140507, 0}},
        {"2025-03-09T16:05:07+02:00", {march_9_2025_140507, 0}},
        {"2025-03-09T16:05:07+0200", {march_9_2025_140507, 0}},
        {"2025-03-09T09:35:07-04:30", {march_9_2025_140507, 0}},
        {"2025-03-09T14:05:07-00:00", {march_9_2025_140507, 0}},
        {"2025-03-10T14:04:07+23:59", {march_9_2025_140507, 0}},
        {"2025-03-09T14:05:07.5Z", {march_9_2025_140507, 500'000'000}},
        {"2025-03-09T14:05:07.123Z", {march_9_2025_140507, 123'000'000}},
        {"2025-03-09T14:05:07.000123Z", {march_9_2025_140507, 123'000}},
        {"2025-03-09T14:05:07.00000012Z", {march_9_2025_140507, 120}},
        {"2025-03-09T14:05:07.000000001Z", {march_9_2025_140507, 1}},
        {"2025-03-09T14:05:07.1234567899999Z", {march_9_2025_140507, 123'456'789}},
        {"1970-01-01T00:00:00Z", {0, 0}},
        {"1969-12-31T23:59:59.25Z", {-1, 250'000'000}},
        {"0000-01-01T00:00:00Z", {-62'167'219'200, 0}},
        {"9999-12-31T23:59:59Z", {253'402'300'799, 0}},
        {"2024-02-29T00:00:00Z", {1'709'164'800, 0}},
        {"2000-02-29T00:00:00Z", {951'782'400, 0}},
        // A leap second lies between second 59 and the next minute.
        {"2016-12-31T23:59:60Z", {1'483'228'799, 1'000'000'000}},
        {"2016-12-31T23:59:60.5Z", {1'483'228'799, 1'500'000'000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parse_log_time(c.text);
        // Stops here on a refused text, because the next checks dereference the result.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->seconds, c.instant.seconds);
        EXPECT_EQ(parsed->nanoseconds, c.instant.nanoseconds);
    }
}

// A text must match as a whole: two digits per field, four for the year, hours and minutes in the
// offset, and no blanks around it. Second 60 can be read as a leap second, 61 cannot.
TEST(ParseLogTime, RefusesEverythingElse) {
    const std::string_view cases[] = {
        "",
        "2025-02-30T00:00:00Z",  // no such day
        "2023-02-29T00:00:00Z",  // not a leap year
        "1900-02-29T00:00:00Z",  // century, not a leap year
        "2025-04-31T00:00:00Z",
        "2025-13-01T00:00:00Z",
        "2025-00-01T00:00:00Z",
        "2025-01-00T00:00:00Z",
        "2025-03-09T24:00:00Z",
        "2025-03-09T14:60:00Z",
        "2025-03-09T14:05:61Z",
        "2025-03-09T14:05:07",        // no offset
        "2025-03-09T14:05:07+24:00",  // a day or more
        "2025-03-09T14:05:07+02:60",
        "2025-03-09T14:05:07+02",
        "2025-03-09T14:05:07+2:00",
        "2025-03-09T14:05:07+02:0",
        "2025-03-09T14:05:07.Z",  // a point needs digits
        "2025-03-09T14:05:07,5Z",
        "2025-03-09T14:05:07Z ",  // nothing may follow
        " 2025-03-09T14:05:07Z",
        "2025-03-09T14:05:07ZZ",
        "2025-03-09  14:05:07Z",
        "2025-03-09_14:05:07Z",
        "2025-3-09T14:05:07Z",
        "25-03-09T14:05:07Z",
        "+2025-03-09T14:05:07Z",
        "12025-03-09T14:05:07Z",
        "2025-03-09T14:05Z",
        "2025-03-09T1４:05:07Z",  // a full-width digit
        "2025-03-09",
    };
    for (std::string_view text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse_log_time(text), std::nullopt);
    }
}

TEST(ParseLogTime, ComparesInstantsNotTexts) {
    EXPECT_EQ(parse_log_time("2025-03-09T16:05:07+02:00"), parse_log_time("2025-03-09T14:05:07Z"));
    // Later as text, earlier as a moment.
    EXPECT_LT(parse_log_time("2025-03-09T15:00:00+02:00"), parse_log_time("2025-03-09T14:00:00Z"));
    // Seconds decide first; the largest fraction still lies before the next second.
    EXPECT_LT(parse_log_time("2025-03-09T14:05:07.999999999Z"), parse_log_time("2025-03-09T14:05:08Z"));
    EXPECT_LT(parse_log_time("2016-12-31T23:59:59.9Z"), parse_log_time("2016-12-31T23:59:60Z"));
    // Holds because nanoseconds count only between equal seconds. Added up, 1'483'228'799 s and
    // 1.9 s would come after 1'483'228'800.
    EXPECT_LT(parse_log_time("2016-12-31T23:59:60.9Z"), parse_log_time("2017-01-01T00:00:00Z"));
}

TEST(InstantMilliseconds, TruncatesTheFractionAndNeverGoesBelowZero) {
    struct Case {
        std::string_view text;
        std::uint64_t milliseconds;
    };
    // .0019 is 1.9 ms and gives 1. {-1, 999'000'000} lies one millisecond before 1970 and gives 0;
    // a negative count would wrap to a huge number in an unsigned type.
    const Case cases[] = {
        {"2025-03-09T14:05:07.9999Z", 1'741'529'107'999},
        {"2025-03-09T14:05:07.0019Z", 1'741'529'107'001},
        {"1970-01-01T00:00:00.001Z", 1},
        {"1969-12-31T23:59:59.999Z", 0},
        {"1492-10-12T00:00:00Z", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_log_time(c.text)->milliseconds_since_epoch(), c.milliseconds);
    }
}

TEST(FormatLogTime, WritesWholeUtcSecondsThatReadBack) {
    // A date as a count of days, so adding hours, minutes and seconds gives a UTC moment without
    // any time zone.
    const sys_days march_9 = year{2025} / 3 / 9;
    struct Case {
        // Has to reach from year 0 to 9999, far more than the roughly 292 years either side of
        // 1970 that 64-bit nanoseconds can hold.
        ClockTime moment;
        std::string_view text;
    };
    const Case cases[] = {
        {march_9 + 14h + 5min + 7s, "2025-03-09T14:05:07Z"},
        // The fraction is dropped, not rounded; before 1970 too.
        {march_9 + 14h + 5min + 7s + 999ms, "2025-03-09T14:05:07Z"},
        {sys_days(year{1970} / 1 / 1) - 1ms, "1969-12-31T23:59:59Z"},
        {sys_days(year{1970} / 1 / 1), "1970-01-01T00:00:00Z"},
        {sys_days(year{0} / 1 / 1), "0000-01-01T00:00:00Z"},
        {sys_days(year{9999} / 12 / 31) + 23h + 59min + 59s, "9999-12-31T23:59:59Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(format_log_time(c.moment), c.text);
        // floor, not duration_cast, which cuts towards zero: 1 ms before 1970 must become second
        // -1, while a cast would give 0.
        const auto whole_seconds = floor<seconds>(c.moment).time_since_epoch().count();
        EXPECT_EQ(parse_log_time(format_log_time(c.moment)), (Instant{whole_seconds, 0}));
    }
}

TEST(FormatLogTime, AClockOutsideFourDigitYearsGivesATextThatDoesNotReadBack) {
    // The first day after the four-digit years and the last day before them. The text itself is
    // left open; what matters is that a reader refuses it and does not take it for another date.
    for (const ClockTime moment : {ClockTime(sys_days(year{10000} / 1 / 1)), ClockTime(sys_days(year{-1} / 12 / 31))}) {
        SCOPED_TRACE(format_log_time(moment));
        EXPECT_EQ(parse_log_time(format_log_time(moment)), std::nullopt);
    }
}

TEST(FormatLogInstant, WritesEveryReadableInstantSoThatItReadsBackExactly) {
    struct Case {
        std::string_view read;     // a time as a log may hold it
        std::string_view written;  // the same instant as written back
    };
    // 9999-12-31T23:30:00-01:00 is 00:30 on 1 January 10000 in UTC. Written at -23:59 it becomes
    // 00:31 on 31 December 9999, which has a four-digit year again. Year 0 works the same way with
    // +23:59.
    const Case cases[] = {
        {"2025-03-09T14:05:07Z", "2025-03-09T14:05:07Z"},
        {"2025-03-09T16:05:07.5+02:00", "2025-03-09T14:05:07.5Z"},
        // Nine digits of fraction are kept; later ones were never read.
        {"2025-03-09t14:05:07.1234567899z", "2025-03-09T14:05:07.123456789Z"},
        {"2016-12-31T23:59:60.25Z", "2016-12-31T23:59:60.25Z"},
        {"1969-12-31 23:59:59.999Z", "1969-12-31T23:59:59.999Z"},
        // UTC would be in year 10000 or -1: the widest offset keeps the date inside four digits.
        {"9999-12-31T23:59:59.9-23:59", "9999-12-31T23:59:59.9-23:59"},
        {"9999-12-31T23:30:00-01:00", "9999-12-31T00:31:00-23:59"},
        {"0000-01-01T00:00:00+01:00", "0000-01-01T22:59:00+23:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        const auto instant = parse_log_time(c.read);
        ASSERT_TRUE(instant.has_value());
        EXPECT_EQ(format_log_instant(*instant), c.written);
        // Compares instants, since the written text may use another offset than the one read.
        EXPECT_EQ(parse_log_time(format_log_instant(*instant)), instant);
    }
}

}  // namespace
}  // namespace hub::recent
