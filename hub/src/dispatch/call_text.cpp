/*
 * Turns a bridge message into a Call, refusing oversized or too deeply nested text before the
 * parser sees it.
 */
#include "dispatch/call_text.hpp"

#include <string>
#include <utility>

#include "core/json_nesting.hpp"

namespace hub::dispatch {

Result<void> check_call_limits(std::string_view text) {
    // The size test comes first, so the nesting scan never covers more than max_call_bytes.
    if (text.size() > max_call_bytes) return fail(std::string(call_too_large));
    if (text_nested_deeper_than(text, max_call_depth)) return fail(std::string(call_too_deep));
    return {};
}

Result<Call> parse_call(std::string_view text) {
    HUB_TRY(check_call_limits(text));
    Json parsed = parse_json_text(text);
    if (parsed.is_discarded() || !parsed.is_object()) return fail("the bridge message is not a JSON object");
    const auto command = parsed.find("command");
    if (command == parsed.end() || !command->is_string()) return fail("the bridge message names no command");
    Call call;
    call.command = command->get<std::string>();
    // args may be missing or of any JSON type here; when it is missing, Call keeps its default.
    if (const auto args = parsed.find("args"); args != parsed.end()) call.args = std::move(*args);
    return call;
}

}  // namespace hub::dispatch
