#pragma once
// How deeply JSON nests, measured without recursion. nlohmann::json copies, compares and serialises a value
// recursively, one stack frame per level: text from outside the process is measured before it is parsed,
// and a value built in the process before it is kept, so that no value nested past a known depth exists.

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json.hpp"

namespace hub {

// True when the text has more than `depth` objects and arrays open at once. One pass over the bytes,
// reading strings as JSON does (a backslash takes the byte after it along), so brackets inside strings do
// not count. Exact for JSON text; for anything else the parser has the last word and refuses it anyway.
inline bool text_nested_deeper_than(std::string_view text, std::size_t depth) {
    std::size_t open = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char byte = text[i];
        if (in_string) {
            if (byte == '\\') {
                ++i;
            } else if (byte == '"') {
                in_string = false;
            }
        } else if (byte == '"') {
            in_string = true;
        } else if (byte == '[' || byte == '{') {
            if (++open > depth) return true;
        } else if ((byte == ']' || byte == '}') && open > 0) {
            --open;
        }
    }
    return false;
}

// The same for a value: a scalar nests 0 deep, [] and {} 1, [[]] 2. Walks with a stack of its own.
inline bool value_nested_deeper_than(const Json& value, std::size_t depth) {
    std::vector<std::pair<const Json*, std::size_t>> pending{{&value, 0}};
    while (!pending.empty()) {
        const auto [next, above] = pending.back();
        pending.pop_back();
        if (!next->is_structured()) continue;
        if (above + 1 > depth) return true;
        for (const Json& inner : *next) pending.emplace_back(&inner, above + 1);
    }
    return false;
}

// JSON text from outside the process, or a discarded value when it is not exactly one JSON value.
// nlohmann::json reads a NUL byte as the end of the text, so "{}" followed by a NUL and anything at all
// would be taken as "{}"; JSON has no place for a raw NUL, so a text holding one is refused here.
inline Json parse_json_text(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return Json(Json::value_t::discarded);
    return Json::parse(text, nullptr, /*allow_exceptions=*/false);
}

}  // namespace hub
