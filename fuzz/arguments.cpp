// Argument extraction and the window command values, over any JSON the page may send: what extraction
// accepts is what the arguments answer, and the value readers keep to their ranges.

#include "bridge/arguments.hpp"

#include <array>
#include <cmath>
#include <cstring>

#include "core/json.hpp"
#include "core/json_nesting.hpp"
#include "fuzz_check.hpp"
#include "window/page_values.hpp"

using namespace hub::bridge;
using hub::fuzz::require;

namespace {

// Runs one parameter of each kind through extraction and compares every accepted answer with the
// JSON it came from. A refusal ends the check once its text has the expected start.
void check_extraction(const hub::Json& args) {
    static constexpr std::array<Param, 4> params{{{"label", ArgKind::Text},
                                                  {"width", ArgKind::Number},
                                                  {"payload", ArgKind::Any},
                                                  {"target", ArgKind::Optional}}};
    const auto extracted = extract_arguments("emit_to", params, args);
    if (!extracted) {
        require(extracted.error().starts_with("invalid args `"), "a refusal without the bridge's text");
        return;
    }
    require(extracted->text("label") == args["label"].get<std::string>(), "a text argument changed");
    // NaN equals nothing, itself included, so equality alone would reject it.
    require(extracted->number("width") == args["width"].get<double>() || std::isnan(extracted->number("width")),
            "a number argument changed");
    require(extracted->any("payload") == args["payload"], "an argument of any kind changed");
    // An absent target must answer as a null value; contains() comes first because looking up a
    // missing key in a const object is undefined.
    require(extracted->any("target") == (args.contains("target") ? args["target"] : hub::Json()),
            "an optional argument changed");
}

void check_page_values(const hub::Json& value, std::string_view text) {
    using namespace hub::window;
    if (const auto colour = colour_of(value)) {
        // A NaN channel fails too, since both comparisons are false for it.
        for (const double channel : {colour->red, colour->green, colour->blue, colour->alpha}) {
            require(channel >= 0 && channel <= 1, "a colour channel outside 0 to 1");
        }
    }
    (void)targets_window(value, "main");
    (void)edge_named(text);
    if (is_valid_event_name(text)) {
        for (const char c : text) {
            require((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '/' || c == ':' || c == '_',
                    "an event name with another character taken");
        }
    }
    // The first eight bytes are taken as a raw double, which reaches NaN and the infinities that
    // JSON text cannot write. memcpy is used because the text may not be aligned for a double.
    if (text.size() >= sizeof(double)) {
        double number;
        std::memcpy(&number, text.data(), sizeof number);
        if (const auto whole = whole_number(number)) {
            // The limit is 9007199254740991; from 2^53 on, neighbouring integers can share one
            // double, as 2^53 + 1 rounds to 2^53.
            require(static_cast<double>(*whole) == number && std::llabs(*whole) <= (std::int64_t{1} << 53) - 1,
                    "a whole number out of JavaScript's exact range");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = hub::fuzz::as_text(data, size);
    // Runs before parsing, so input that is not JSON still exercises the readers that take plain
    // text.
    check_page_values(hub::Json(), text);
    // Only what the bridge lets through reaches a command: measured first, as the call's text is.
    if (hub::text_nested_deeper_than(text, 64)) return 0;
    const hub::Json value = hub::Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return 0;
    check_extraction(value);
    check_page_values(value, text);
    // Repeats the text checks on the decoded string: input "a:b" with its quotes is now tried as
    // a:b.
    if (value.is_string()) check_page_values(value, value.get<std::string>());
    return 0;
}
