// The log time reader: any time it reads is written back by format_log_instant as a text it reads again
// as the same instant, and instants order as their texts' moments do.

#include "recent/log_time.hpp"

#include "fuzz_check.hpp"

using namespace hub::recent;
using hub::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [first, second] = hub::fuzz::two_parts(hub::fuzz::as_text(data, size));
    const auto instant = parse_log_time(first);
    if (!instant) return 0;
    require(instant->nanoseconds < 2'000'000'000u, "nanoseconds past a leap second");
    const std::string written = format_log_instant(*instant);
    const auto again = parse_log_time(written);
    require(again.has_value(), "a written instant does not read");
    require(*again == *instant, "a written instant reads as another");
    (void)instant->milliseconds_since_epoch();
    if (const auto other = parse_log_time(second)) {
        require((*instant < *other) == (again < parse_log_time(format_log_instant(*other))),
                "written instants order otherwise");
    }
    return 0;
}
