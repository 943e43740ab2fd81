/*
 * Carries out window operations on a GTK window, with moves and resizes done in two steps.
 * start_dragging and start_resize_dragging only record a request in pending_, and need a press
 * stored by remember_press. follow_motion then hands the request to the window manager or drops
 * it, depending on the pointer's next motions. The other operations act at once, and after detach
 * each operation fails.
 */
#include "shell/gtk/window_operations.hpp"

#include <optional>
#include <utility>

namespace hub::shell {

namespace {

Error closing() { return fail("the window is closing"); }

GdkWindowEdge gdk_edge(window::WindowEdge edge) {
    switch (edge) {
        case window::WindowEdge::North:
            return GDK_WINDOW_EDGE_NORTH;
        case window::WindowEdge::South:
            return GDK_WINDOW_EDGE_SOUTH;
        case window::WindowEdge::East:
            return GDK_WINDOW_EDGE_EAST;
        case window::WindowEdge::West:
            return GDK_WINDOW_EDGE_WEST;
        case window::WindowEdge::NorthEast:
            return GDK_WINDOW_EDGE_NORTH_EAST;
        case window::WindowEdge::NorthWest:
            return GDK_WINDOW_EDGE_NORTH_WEST;
        case window::WindowEdge::SouthEast:
            return GDK_WINDOW_EDGE_SOUTH_EAST;
        case window::WindowEdge::SouthWest:
            return GDK_WINDOW_EDGE_SOUTH_WEST;
    }
    // Reached only by a value that matches no case above, so the function returns a valid edge
    // even then.
    return GDK_WINDOW_EDGE_SOUTH_EAST;
}

struct PressPoint {
    guint button;
    double x_root;
    double y_root;
    guint32 time;
};

// Gives nothing when no press is stored or the event has no button or root coordinates; both start
// calls turn that into an error and follow_motion ignores the motion.
std::optional<PressPoint> press_point(const GdkEvent* press) {
    if (press == nullptr) return std::nullopt;
    PressPoint point{};
    if (!gdk_event_get_button(press, &point.button) ||
        !gdk_event_get_root_coords(press, &point.x_root, &point.y_root)) {
        return std::nullopt;
    }
    point.time = gdk_event_get_time(press);
    return point;
}

}  // namespace

WindowOperations::~WindowOperations() { detach(); }

// pending_ may stay set here, since follow_motion tests window_ before it acts on a request. The
// nulled press makes a second call harmless when the destructor runs later.
void WindowOperations::detach() {
    window_ = nullptr;
    view_ = nullptr;
    if (last_press_ != nullptr) gdk_event_free(last_press_);
    last_press_ = nullptr;
}

void WindowOperations::remember_press(const GdkEvent* press) {
    if (window_ == nullptr) return;
    if (last_press_ != nullptr) gdk_event_free(last_press_);
    last_press_ = gdk_event_copy(press);
    // A request belongs to the press it was made for. A new press ends it, so an old request
    // cannot start a drag from the new position.
    pending_ = Pending::None;
}

void WindowOperations::follow_motion(const GdkEvent* motion) {
    // Most motions come with nothing pending and end here, before the press is examined.
    if (pending_ == Pending::None || window_ == nullptr) return;
    const std::optional<PressPoint> press = press_point(last_press_);
    double x_root = 0;
    double y_root = 0;
    if (!press || !gdk_event_get_root_coords(motion, &x_root, &y_root)) return;
    // The page's request can arrive after the release it followed (it crosses to the page and back): a
    // motion without the press's button held ends what is pending, or the window manager would take a move
    // or a resize with no button down, follow the pointer and swallow the next click.
    GdkModifierType held{};
    // The button masks are consecutive bits, so button 3 shifts the first mask by 2 and gives
    // GDK_BUTTON3_MASK. GDK has masks for buttons 1 to 5 only; the range test comes first because
    // button 0 would make the shift count wrap around.
    if (!gdk_event_get_state(motion, &held) || press->button < 1 || press->button > 5 ||
        (held & (GDK_BUTTON1_MASK << (press->button - 1))) == 0) {
        pending_ = Pending::None;
        return;
    }
    // A move waits for the drag threshold; a resize follows the first motion, as GTK's own frame does.
    if (pending_ == Pending::Move && !gtk_drag_check_threshold(GTK_WIDGET(window_), static_cast<gint>(press->x_root),
                                                               static_cast<gint>(press->y_root),
                                                               static_cast<gint>(x_root), static_cast<gint>(y_root))) {
        return;
    }
    // The request is cleared as it is read, so the next motion cannot start the same drag again.
    const Pending started = std::exchange(pending_, Pending::None);
    if (started == Pending::Move) {
        // The drag starts from the press, not from the motion that passed the threshold, so the
        // distance already covered counts as part of the move.
        gtk_window_begin_move_drag(window_, static_cast<gint>(press->button), static_cast<gint>(press->x_root),
                                   static_cast<gint>(press->y_root), press->time);
    } else {
        gtk_window_begin_resize_drag(window_, resize_edge_, static_cast<gint>(press->button),
                                     static_cast<gint>(press->x_root), static_cast<gint>(press->y_root), press->time);
    }
}

Result<void> WindowOperations::start_dragging() {
    if (window_ == nullptr) return closing();
    const std::optional<PressPoint> press = press_point(last_press_);
    if (!press) return fail("no pointer press on the page to start dragging from");
    // Nothing moves yet: follow_motion starts the move. A later resize request for the same press
    // replaces this one, as there is room for one only.
    pending_ = Pending::Move;
    return {};
}

Result<void> WindowOperations::start_resize_dragging(window::WindowEdge edge) {
    if (window_ == nullptr) return closing();
    const std::optional<PressPoint> press = press_point(last_press_);
    if (!press) return fail("no pointer press on the page to start resizing from");
    pending_ = Pending::Resize;
    // Kept until the first motion, because the edge is not known to follow_motion otherwise. It
    // has a meaning only while pending_ is Resize.
    resize_edge_ = gdk_edge(edge);
    return {};
}

Result<void> WindowOperations::toggle_maximize() {
    // Each operation tests the window itself, as callers reach them directly and GTK must not be
    // given the null that detach leaves.
    if (window_ == nullptr) return closing();
    if (gtk_window_is_maximized(window_)) {
        gtk_window_unmaximize(window_);
    } else {
        gtk_window_maximize(window_);
    }
    return {};
}

Result<void> WindowOperations::minimize() {
    if (window_ == nullptr) return closing();
    gtk_window_iconify(window_);
    return {};
}

Result<void> WindowOperations::close() {
    if (window_ == nullptr) return closing();
    // As a window manager would: GTK sends the delete event from the main loop, after this call has
    // answered, and the window's default handling destroys it.
    gtk_window_close(window_);
    return {};
}

// A closing window gives an error rather than false, so the caller can tell it from a window that
// is not maximized.
Result<bool> WindowOperations::is_maximized() {
    if (window_ == nullptr) return closing();
    return gtk_window_is_maximized(window_) != FALSE;
}

Result<void> WindowOperations::set_background_color(const window::Colour& colour) {
    if (window_ == nullptr) return closing();
    // GdkRGBA takes channels from 0 to 1. The colour's values are passed on unscaled, so they must
    // already be in that range.
    const GdkRGBA rgba{colour.red, colour.green, colour.blue, colour.alpha};
    webkit_web_view_set_background_color(view_, &rgba);
    return {};
}

}  // namespace hub::shell
