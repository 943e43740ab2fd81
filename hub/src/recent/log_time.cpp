#include "recent/log_time.hpp"

#include <cstdio>

namespace hub::recent {

namespace {

using namespace std::chrono;

constexpr std::int64_t seconds_per_day = 86'400;
constexpr std::uint32_t nanoseconds_per_second = 1'000'000'000;

// Walks a time text from left to right; every step either consumes exactly what it expects or fails.
class TimeText {
public:
    explicit TimeText(std::string_view text) : text_(text) {}

    // Exactly `count` ASCII digits.
    std::optional<int> number(int count) {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            if (!next_is_digit()) return std::nullopt;
            value = value * 10 + (text_[at_++] - '0');
        }
        return value;
    }

    bool take(char expected) {
        if (at_ >= text_.size() || text_[at_] != expected) return false;
        ++at_;
        return true;
    }

    template <class... Chars>
    bool take_any_of(Chars... choices) {
        if (at_ >= text_.size() || ((text_[at_] != choices) && ...)) return false;
        ++at_;
        return true;
    }

    // One or more digits; the first nine make the nanoseconds, later ones are read and ignored.
    std::optional<std::uint32_t> fraction() {
        if (!next_is_digit()) return std::nullopt;
        std::uint32_t nanoseconds = 0;
        std::uint32_t scale = nanoseconds_per_second;
        while (next_is_digit()) {
            const auto digit = static_cast<std::uint32_t>(text_[at_++] - '0');
            if (scale > 1) {
                scale /= 10;
                nanoseconds += digit * scale;
            }
        }
        return nanoseconds;
    }

    bool at_end() const { return at_ == text_.size(); }

private:
    bool next_is_digit() const { return at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9'; }

    std::string_view text_;
    std::size_t at_ = 0;
};

std::optional<sys_days> read_date(TimeText& text) {
    const auto y = text.number(4);
    if (!y || !text.take('-')) return std::nullopt;
    const auto m = text.number(2);
    if (!m || !text.take('-')) return std::nullopt;
    const auto d = text.number(2);
    if (!d) return std::nullopt;
    const year_month_day date{year{*y}, month{static_cast<unsigned>(*m)}, day{static_cast<unsigned>(*d)}};
    if (!date.ok()) return std::nullopt;
    return sys_days(date);
}

struct TimeOfDay {
    int hour, minute, second;
};

std::optional<TimeOfDay> read_clock(TimeText& text) {
    const auto h = text.number(2);
    if (!h || *h > 23 || !text.take(':')) return std::nullopt;
    const auto m = text.number(2);
    if (!m || *m > 59 || !text.take(':')) return std::nullopt;
    const auto s = text.number(2);
    if (!s || *s > 60) return std::nullopt;
    return TimeOfDay{*h, *m, *s};
}

// The offset from UTC in seconds, east positive.
std::optional<int> read_offset(TimeText& text) {
    if (text.take_any_of('Z', 'z')) return 0;
    int sign;
    if (text.take('+')) {
        sign = 1;
    } else if (text.take('-')) {
        sign = -1;
    } else {
        return std::nullopt;
    }
    const auto h = text.number(2);
    if (!h || *h > 23) return std::nullopt;
    text.take(':');
    const auto m = text.number(2);
    if (!m || *m > 59) return std::nullopt;
    return sign * (*h * 3600 + *m * 60);
}

}  // namespace

std::optional<Instant> parse_log_time(std::string_view text) {
    TimeText time(text);
    const auto date = read_date(time);
    if (!date || !time.take_any_of('T', 't', ' ')) return std::nullopt;
    const auto clock = read_clock(time);
    if (!clock) return std::nullopt;
    std::uint32_t nanoseconds = 0;
    if (time.take('.')) {
        const auto fraction = time.fraction();
        if (!fraction) return std::nullopt;
        nanoseconds = *fraction;
    }
    const auto offset = read_offset(time);
    if (!offset || !time.at_end()) return std::nullopt;

    const bool leap_second = clock->second == 60;
    const std::int64_t of_day = std::int64_t{clock->hour} * 3600 + std::int64_t{clock->minute} * 60 +
                                (leap_second ? 59 : clock->second) - *offset;
    const std::int64_t seconds = date->time_since_epoch().count() * seconds_per_day + of_day;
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

ClockTime clock_now() { return floor<milliseconds>(system_clock::now()); }

}  // namespace hub::recent
