#pragma once
// Times in the recent-documents logs: RFC 3339 date-times, read strictly and compared as instants.

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hub::recent {

// A moment on the UTC time line: whole seconds since 1970-01-01T00:00:00Z and the nanoseconds past them.
// During a leap second (second 60) the nanoseconds run on from 1'000'000'000, so that moment sorts after
// second 59 and before the next minute.
struct Instant {
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;

    auto operator<=>(const Instant&) const = default;

    // Whole seconds times 1000 plus the whole milliseconds of the fraction; 0 for moments before 1970.
    std::uint64_t milliseconds_since_epoch() const;
};

// Reads "YYYY-MM-DD", "T", "t" or " ", "hh:mm:ss", an optional fraction of one or more digits (digits
// after the ninth are read and ignored), then "Z", "z" or an offset "+hh:mm" / "-hh:mm" (the colon may be
// left out) under 24 hours. The date must exist in the calendar; second 60 is a leap second. Nothing may
// follow. Nothing when the text is not such a time.
std::optional<Instant> parse_log_time(std::string_view text);

// A moment of the system clock, in a unit that reaches far beyond the years 0000-9999.
using ClockTime = std::chrono::sys_time<std::chrono::milliseconds>;

// The Hub's own way of writing a time: UTC, whole seconds with the fraction dropped (not rounded), "Z"
// ("2025-03-09T14:05:07Z"). A year outside 0000-9999 gives a text that parse_log_time refuses.
std::string format_log_time(ClockTime moment);

// An instant written so that parse_log_time gives it back exactly: UTC with "Z", the fraction to the
// nanosecond (none when it is zero), second 60 for a leap second. An instant whose UTC year falls outside
// 0000-9999 (a time near either end, written with an offset) is written with the offset -23:59 or +23:59
// that brings its date back inside.
std::string format_log_instant(Instant instant);

ClockTime clock_now();

}  // namespace hub::recent
