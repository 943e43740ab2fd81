#pragma once
// What the window and event commands need of the calling window: the operations behind
// "plugin:window|<operation>" and "plugin:event|<operation>", which the shell backend's window implements
// beside bridge::CallingWindow. The commands check the page's arguments before they get here; the backend
// does only the platform's part.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "core/result.hpp"

namespace hub::window {

enum class WindowEdge { North, South, East, West, NorthEast, NorthWest, SouthEast, SouthWest };

// Each channel 0 to 1.
struct Colour {
    double red;
    double green;
    double blue;
    double alpha;
};

class PageWindow {
public:
    virtual ~PageWindow() = default;
    // The label an event's target names (the same as the calling window's).
    virtual std::string_view label() const = 0;

    // A drag starts from the pointer press that led to the call; they fail when there was none.
    virtual Result<void> start_dragging() = 0;
    virtual Result<void> start_resize_dragging(WindowEdge edge) = 0;
    virtual Result<void> toggle_maximize() = 0;
    virtual Result<void> minimize() = 0;
    virtual Result<void> close() = 0;
    virtual Result<bool> is_maximized() = 0;
    virtual Result<void> set_background_color(const Colour& colour) = 0;

    // The page's event listeners: the window keeps them, and hands each event to the page's callbacks.
    // Answers the new listener's event id.
    virtual std::int64_t listen(std::string event, std::int64_t handler) = 0;
    // Unknown ids are fine: the listener may already be gone with an earlier page.
    virtual void unlisten(std::string_view event, std::int64_t event_id) = 0;
    virtual void emit(std::string_view event, const Json& payload) = 0;
};

}  // namespace hub::window
