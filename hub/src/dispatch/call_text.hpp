#pragma once
// A call as text from outside the process: the page's message and hub-invoke's argument. Its size and
// nesting are checked before anything parses it, so that a crafted text can exhaust neither the memory
// nor the stack of the parser or of whatever later copies, compares or serialises the value.

#include <cstddef>
#include <string_view>

#include "core/result.hpp"
#include "dispatch/dispatcher.hpp"

namespace hub::dispatch {

// Far above any real call: the page's largest settings and event payloads are a few kilobytes, nested a
// few levels. The depth counts every object and array open at once, the message's own included.
inline constexpr std::size_t max_call_bytes = 4 * 1024 * 1024;
inline constexpr std::size_t max_call_depth = 64;

inline constexpr std::string_view call_too_large = "The request is too large.";
inline constexpr std::string_view call_too_deep = "The request is nested too deeply.";

// Fails with call_too_large or call_too_deep when the text is past either limit.
Result<void> check_call_limits(std::string_view text);

// The page's message {"command": <text>, "args": <any JSON value; {} when absent>}, limits checked first.
Result<Call> parse_call(std::string_view text);

}  // namespace hub::dispatch
