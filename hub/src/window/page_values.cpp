/*
 * Turns loosely typed values from the page into the types the window commands work with. Each
 * reader is a free function without state that answers an empty optional, or false, for input
 * outside its accepted form, and never a partial result. The command handlers turn an empty
 * optional into an invalid-argument error, so the wording of errors stays out of here.
 */
#include "window/page_values.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace hub::window {

namespace {

constexpr double largest_safe_integer = 9007199254740991.0;  // JavaScript's Number.MAX_SAFE_INTEGER

constexpr std::array<std::pair<std::string_view, WindowEdge>, 8> edges{{
    {"North", WindowEdge::North},
    {"South", WindowEdge::South},
    {"East", WindowEdge::East},
    {"West", WindowEdge::West},
    {"NorthEast", WindowEdge::NorthEast},
    {"NorthWest", WindowEdge::NorthWest},
    {"SouthEast", WindowEdge::SouthEast},
    {"SouthWest", WindowEdge::SouthWest},
}};

// One colour channel, 0-255.
std::optional<double> channel(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    const double number = value.get<double>();
    // The range test is negated as a whole so that NaN, which fails both comparisons, is refused
    // too.
    if (!(number >= 0 && number <= 255) || std::trunc(number) != number) return std::nullopt;
    return number / 255.0;
}

}  // namespace

std::optional<WindowEdge> edge_named(std::string_view name) {
    // The match is exact, including case: `north` finds nothing.
    for (const auto& [edge_name, edge] : edges) {
        if (edge_name == name) return edge;
    }
    return std::nullopt;
}

std::optional<Colour> colour_of(const Json& channels) {
    if (!channels.is_array() || channels.size() < 3 || channels.size() > 4) return std::nullopt;
    // Alpha is preset to 1 and overwritten only by a fourth element, so [255, 0, 51] becomes 1, 0,
    // 0.2 with alpha 1.
    std::array<double, 4> values{0, 0, 0, 1};
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const std::optional<double> value = channel(channels[i]);
        if (!value) return std::nullopt;
        values[i] = *value;
    }
    return Colour{.red = values[0], .green = values[1], .blue = values[2], .alpha = values[3]};
}

bool is_valid_event_name(std::string_view name) {
    const auto allowed = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
               c == ':' || c == '_';
    };
    return !name.empty() && std::ranges::all_of(name, allowed);
}

std::optional<std::int64_t> whole_number(double value) {
    // These checks must come before the cast, since converting a NaN, an infinity or a double too
    // large for the integer type is undefined behaviour.
    if (!std::isfinite(value) || std::trunc(value) != value || std::fabs(value) > largest_safe_integer) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(value);
}

bool targets_window(const Json& target, std::string_view label) {
    if (target.is_string()) return target.get_ref<const std::string&>() == label;
    // The presence and type checks run first because `at` and `get_ref` throw on a missing key or
    // a wrong type; a target of another shape simply matches no window.
    if (target.is_object() && target.contains("label") && target.at("label").is_string()) {
        return target.at("label").get_ref<const std::string&>() == label;
    }
    return false;
}

}  // namespace hub::window
