#pragma once
// The values the page hands the window and event commands, read from their JSON form.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/json.hpp"
#include "window/page_window.hpp"

namespace hub::window {

// "North", "SouthEast", ...: the names the page uses for a window edge.
std::optional<WindowEdge> edge_named(std::string_view name);

// [red, green, blue] or [red, green, blue, alpha], each a whole number 0-255; alpha defaults to opaque.
std::optional<Colour> colour_of(const Json& channels);

// Event names are kept to letters, digits, "-", "/", ":" and "_", so a name is safe anywhere.
bool is_valid_event_name(std::string_view name);

// A whole number JavaScript holds exactly (at most 2^53 - 1 either side of zero).
std::optional<std::int64_t> whole_number(double value);

// A target of "emit_to" is a window label, or an object carrying one in "label".
bool targets_window(const Json& target, std::string_view label);

}  // namespace hub::window
