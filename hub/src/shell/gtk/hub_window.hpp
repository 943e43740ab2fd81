#pragma once
// The Hub's one window: a GtkWindow holding the page's web view. It is the bridge's calling window and
// runs the shell commands the capability allowed. Destroying it ends the main loop.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "bridge/command.hpp"
#include "config/configuration.hpp"
#include "shell/gtk/page_events.hpp"
#include "shell/gtk/window_commands.hpp"

namespace hub::shell {

class HubWindow final : public bridge::CallingWindow {
public:
    // Packs `view` (a floating reference) into a new window configured from `entry`; nothing is shown yet.
    HubWindow(const config::WindowEntry& entry, WebKitWebView* view);
    ~HubWindow() override;
    HubWindow(const HubWindow&) = delete;
    HubWindow& operator=(const HubWindow&) = delete;

    std::string_view label() const override { return label_; }
    bool shows_embedded_page() const override;
    Result<Json> run_shell_command(std::string_view name, const Json& args) override;

    // Shows the window as configured: visible, focused.
    void open(const config::WindowEntry& entry);

private:
    static void on_destroyed(GtkWidget* window, gpointer self);
    static gboolean on_button_press(GtkWidget* view, GdkEvent* event, gpointer self);
    static void on_size_allocated(GtkWidget* view, GdkRectangle* allocation, gpointer self);
    static void on_activity_changed(GObject* window, GParamSpec* property, gpointer self);
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent load_event, gpointer self);
    static void on_page_closed(WebKitWebView* view, gpointer self);

    std::string label_;
    GtkWindow* window_;
    WebKitWebView* view_;
    WindowCommands commands_;
    PageEvents events_;
    int width_ = 0;  // the view's last size, to tell a resize from a relayout
    int height_ = 0;
};

}  // namespace hub::shell
