#pragma once
// The GTK side of the window operations a page may call ("plugin:window|<operation>"): the commands in
// the command table check the page's arguments, this does the window's part.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/result.hpp"
#include "window/page_window.hpp"

namespace hub::shell {

class WindowOperations {
public:
    WindowOperations(GtkWindow* window, WebKitWebView* view) : window_(window), view_(view) {}
    ~WindowOperations();
    WindowOperations(const WindowOperations&) = delete;
    WindowOperations& operator=(const WindowOperations&) = delete;

    // Each fails with "the window is closing" once the window is being destroyed.
    Result<void> start_dragging();
    Result<void> start_resize_dragging(window::WindowEdge edge);
    Result<void> toggle_maximize();
    Result<void> minimize();
    Result<void> close();
    Result<bool> is_maximized();
    Result<void> set_background_color(const window::Colour& colour);

    // A script message is not an input event: the window manager starts a drag from the pointer press
    // that led to it, which is the view's latest.
    void remember_press(const GdkEvent* press);

    // A drag the page asked for starts once the held pointer has moved past the drag threshold, as GTK's
    // own title bar does: a move started at the press itself takes the pointer from the page, and the
    // second press of a double press never reaches it. A resize starts at the first motion. Either starts
    // only while the press's button is still held: the page's request may come after the release.
    void follow_motion(const GdkEvent* motion);
    void forget_drag() { pending_ = Pending::None; }

    // The window is being destroyed: every later call fails.
    void detach();

private:
    GtkWindow* window_;
    WebKitWebView* view_;
    enum class Pending { None, Move, Resize };

    GdkEvent* last_press_ = nullptr;  // our copy
    Pending pending_ = Pending::None;
    GdkWindowEdge resize_edge_ = GDK_WINDOW_EDGE_SOUTH_EAST;
};

}  // namespace hub::shell
