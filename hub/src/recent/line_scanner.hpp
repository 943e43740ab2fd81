#pragma once
// A fast reader for the shape nearly every log line has: one object (or array) of plain strings, perhaps
// with a few small extra members. It answers only when it is sure: a line it takes is valid JSON whose
// required members are each present once as a string, and the texts it gives are exactly what a full JSON
// parser would give. Anything else (escapes, exponents, long numbers, deep nesting, duplicates, missing or
// mistyped members, damage of any kind) it declines, and the caller asks the full parser.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace hub::recent {

// How many bytes past a line's end the scanner may read (without using them).
inline constexpr std::size_t scanner_overread = 16;

// The texts of the named members, in the order of `names`, or nothing when the line is declined. The line
// must be valid UTF-8 and followed by scanner_overread readable bytes.
std::optional<std::array<std::string_view, 4>> scan_members(std::string_view line,
                                                           const std::array<std::string_view, 4>& names);
std::optional<std::array<std::string_view, 2>> scan_members(std::string_view line,
                                                           const std::array<std::string_view, 2>& names);

}  // namespace hub::recent
