#pragma once
// The window operations a page may call, "plugin:window|<operation>", once the capability allowed them.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string_view>

#include "core/json.hpp"
#include "core/result.hpp"

namespace hub::shell {

class WindowCommands {
public:
    WindowCommands(GtkWindow* window, WebKitWebView* view) : window_(window), view_(view) {}
    ~WindowCommands();
    WindowCommands(const WindowCommands&) = delete;
    WindowCommands& operator=(const WindowCommands&) = delete;

    // `operation` is the part after "plugin:window|".
    Result<Json> run(std::string_view operation, const Json& args);

    // A script message is not an input event: the window manager starts a drag from the pointer press
    // that led to it, which is the view's latest.
    void remember_press(const GdkEvent* press);

    // The window is being destroyed: every later call fails.
    void detach();

private:
    Result<Json> start_dragging();
    Result<Json> start_resize_dragging(const Json& args);
    Result<Json> toggle_maximize();
    Result<Json> minimize();
    Result<Json> close();
    Result<Json> is_maximized();
    Result<Json> set_background_color(const Json& args);

    GtkWindow* window_;
    WebKitWebView* view_;
    GdkEvent* last_press_ = nullptr;  // our copy
};

}  // namespace hub::shell
