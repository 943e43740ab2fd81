// A bridge call's text: the nesting check measures what the JSON library really builds, and a call that
// passes the limits parses to a command and arguments.

#include "dispatch/call_text.hpp"

#include "core/json.hpp"
#include "core/json_nesting.hpp"
#include "dispatch/dispatcher.hpp"
#include "fuzz_check.hpp"

using hub::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = hub::fuzz::as_text(data, size);
    const auto call = hub::dispatch::parse_call(text);
    const bool too_deep = hub::text_nested_deeper_than(text, hub::dispatch::max_call_depth);
    if (too_deep) require(!call && call.error() == hub::dispatch::call_too_deep, "a call nested too deeply passed");

    // JSON text holds no NUL: the library would read one as the end of the text, so a call with one is refused.
    if (text.find('\0') != std::string_view::npos) {
        require(!call, "a call text with a NUL byte parsed");
        return 0;
    }
    const hub::Json parsed = hub::Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        require(!call, "a call that is not JSON parsed");
        return 0;
    }
    for (const std::size_t depth : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3},
                                    std::size_t{size % 70}, hub::dispatch::max_call_depth}) {
        require(hub::text_nested_deeper_than(text, depth) == hub::value_nested_deeper_than(parsed, depth),
                "the nesting check and the parsed value's depth disagree");
    }
    if (call) {
        require(parsed.is_object() && parsed.contains("command") && parsed["command"].is_string() &&
                    parsed["command"].get<std::string>() == call->command,
                "a call's command is not the text's");
        require(!parsed.contains("args") || parsed["args"] == call->args, "a call's arguments are not the text's");
    }
    return 0;
}
