#include "recent/log_time.hpp"

#include <cstdio>
#include <iterator>

namespace hub::recent {

namespace {

using namespace std::chrono;

constexpr std::int64_t seconds_per_day = 86'400;
constexpr std::uint32_t nanoseconds_per_second = 1'000'000'000;

// Every line of every log carries a time, so this is read on the hot path: plain index arithmetic over the
// text, no intermediate calendar types.

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// `count` ASCII digits at `at` as a number; -1 when they are not all there.
int number_at(std::string_view text, std::size_t at, std::size_t count) {
    if (text.size() < at + count) return -1;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!is_digit(text[i])) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

constexpr bool is_leap_year(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

constexpr int days_in_month(int year, int month) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar (H. Hinnant's days_from_civil), for
// the years a log time can name (0000-9999). The year is counted from March, so that a leap day comes last,
// and moved on by one 400-year era, so that all the divisions are of numbers that cannot be negative: the
// processor divides those by a constant with a multiplication and a shift.
constexpr std::int64_t days_since_epoch(int year, int month, int day) {
    const auto march_year = static_cast<std::uint32_t>(year + 400 - (month <= 2 ? 1 : 0));
    const std::uint32_t era = march_year / 400;
    const std::uint32_t year_of_era = march_year - era * 400;
    const auto march_month = static_cast<std::uint32_t>(month > 2 ? month - 3 : month + 9);
    const std::uint32_t day_of_year = (153 * march_month + 2) / 5 + static_cast<std::uint32_t>(day) - 1;
    const std::uint32_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return (static_cast<std::int64_t>(era) - 1) * 146097 + day_of_era - 719468;
}

static_assert(days_since_epoch(1970, 1, 1) == 0);
static_assert(days_since_epoch(2000, 3, 1) == 11017);
static_assert(days_since_epoch(0, 1, 1) == -719528);
static_assert(days_since_epoch(0, 3, 1) == -719468);
static_assert(days_since_epoch(9999, 12, 31) == 2932896);
static_assert(days_since_epoch(2024, 2, 29) == 19782);

// The offset from UTC in seconds, east positive, read from `at` to the end of the text.
std::optional<int> offset_at(std::string_view text, std::size_t at) {
    if (at >= text.size()) return std::nullopt;
    const char sign = text[at];
    if (sign == 'Z' || sign == 'z') return at + 1 == text.size() ? std::optional(0) : std::nullopt;
    if (sign != '+' && sign != '-') return std::nullopt;
    const int hours = number_at(text, at + 1, 2);
    std::size_t minutes_at = at + 3;
    if (minutes_at < text.size() && text[minutes_at] == ':') ++minutes_at;
    const int minutes = number_at(text, minutes_at, 2);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || minutes_at + 2 != text.size()) return std::nullopt;
    const int seconds = hours * 3600 + minutes * 60;
    return sign == '+' ? seconds : -seconds;
}

}  // namespace

std::optional<Instant> parse_log_time(std::string_view text) {
    // "YYYY-MM-DD?hh:mm:ss" takes the first 19 characters; the shortest whole time adds "Z".
    if (text.size() < 20) return std::nullopt;
    // All fourteen digits at once, without a branch per character: a byte that is no digit gives a value
    // past 9.
    constexpr std::size_t digit_at[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
    unsigned digits[std::size(digit_at)];
    bool any_bad = false;
    for (std::size_t i = 0; i < std::size(digit_at); ++i) {
        digits[i] = static_cast<unsigned>(static_cast<unsigned char>(text[digit_at[i]])) - '0';
        any_bad |= digits[i] > 9;
    }
    const char separator = text[10];
    if (any_bad || text[4] != '-' || text[7] != '-' || text[13] != ':' || text[16] != ':' ||
        (separator != 'T' && separator != 't' && separator != ' ')) {
        return std::nullopt;
    }
    const auto pair = [&](std::size_t first) { return static_cast<int>(digits[first] * 10 + digits[first + 1]); };
    const int year = pair(0) * 100 + pair(2);
    const int month = pair(4);
    const int day = pair(6);
    const int hour = pair(8);
    const int minute = pair(10);
    const int second = pair(12);
    if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || hour > 23 || minute > 59 ||
        second > 60) {
        return std::nullopt;
    }

    // A fraction of one or more digits; the first nine make the nanoseconds, later ones are read and ignored.
    std::size_t at = 19;
    std::uint32_t nanoseconds = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        const std::size_t first_digit = at;
        for (; at < text.size() && is_digit(text[at]); ++at) {
            if (at - first_digit < 9) nanoseconds = nanoseconds * 10 + static_cast<std::uint32_t>(text[at] - '0');
        }
        const std::size_t digits = at - first_digit;
        if (digits == 0) return std::nullopt;
        constexpr std::uint32_t scale_for_digits[] = {1,      100'000'000, 10'000'000, 1'000'000, 100'000,
                                                      10'000, 1'000,       100,        10};
        if (digits < 9) nanoseconds *= scale_for_digits[digits];
    }
    const auto offset = offset_at(text, at);
    if (!offset) return std::nullopt;

    const bool leap_second = second == 60;
    const std::int64_t of_day =
        std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + (leap_second ? 59 : second) - *offset;
    const std::int64_t seconds = days_since_epoch(year, month, day) * seconds_per_day + of_day;
    return Instant{seconds, nanoseconds + (leap_second ? nanoseconds_per_second : 0)};
}

std::uint64_t Instant::milliseconds_since_epoch() const {
    const std::int64_t milliseconds = seconds * 1000 + static_cast<std::int64_t>(nanoseconds / 1'000'000);
    return milliseconds < 0 ? 0 : static_cast<std::uint64_t>(milliseconds);
}

std::string format_log_time(ClockTime moment) {
    const sys_seconds second = floor<seconds>(moment);
    const sys_days day = floor<days>(second);
    const year_month_day date(day);
    const auto of_day = (second - day).count();
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(of_day / 3600), static_cast<int>(of_day / 60 % 60), static_cast<int>(of_day % 60));
    return text;
}

std::string format_log_instant(Instant instant) {
    // A leap second reads as second 59 with the nanoseconds running on past a whole second.
    const bool leap_second = instant.nanoseconds >= nanoseconds_per_second;
    const std::uint32_t fraction = instant.nanoseconds - (leap_second ? nanoseconds_per_second : 0);
    constexpr std::int64_t widest_offset = 23 * 3600 + 59 * 60;
    const auto year_of = [](std::int64_t seconds) {
        return static_cast<int>(year_month_day(floor<days>(sys_seconds(std::chrono::seconds(seconds)))).year());
    };
    std::int64_t offset = 0;
    if (year_of(instant.seconds) > 9999) offset = -widest_offset;
    if (year_of(instant.seconds) < 0) offset = widest_offset;

    const sys_seconds local{std::chrono::seconds(instant.seconds + offset)};
    const sys_days day = floor<days>(local);
    const year_month_day date(day);
    const auto of_day = (local - day).count();
    char text[80];
    const int length = std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                                     static_cast<int>(of_day / 3600), static_cast<int>(of_day / 60 % 60),
                                     static_cast<int>(of_day % 60 + (leap_second ? 1 : 0)));
    std::string written(text, static_cast<std::size_t>(length));
    if (fraction != 0) {
        std::snprintf(text, sizeof text, ".%09u", static_cast<unsigned>(fraction));
        std::string digits(text);
        while (digits.back() == '0') digits.pop_back();
        written += digits;
    }
    if (offset == 0) return written + "Z";
    const std::int64_t size = offset < 0 ? -offset : offset;
    std::snprintf(text, sizeof text, "%c%02d:%02d", offset < 0 ? '-' : '+', static_cast<int>(size / 3600),
                  static_cast<int>(size / 60 % 60));
    return written + text;
}

ClockTime clock_now() { return floor<milliseconds>(system_clock::now()); }

}  // namespace hub::recent
