#pragma once
// The Hub's one window: a GtkWindow holding the page's web view. It is the bridge's calling window, and
// what the window family (moving it, the page's listeners) and the frame family (its caption) need of a
// window. Destroying it ends the main loop.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <utility>

#include "bridge/calling_window.hpp"
#include "config/configuration.hpp"
#include "frame/caption_preference.hpp"
#include "frame/caption_window.hpp"
#include "shell/gtk/page_events.hpp"
#include "shell/gtk/window_operations.hpp"
#include "window/page_window.hpp"

namespace hub::shell {

class HubWindow final : public bridge::CallingWindow, public window::PageWindow, public frame::CaptionWindow {
public:
    // Packs `view` (a floating reference) into a new window configured from `entry`, framed for `caption`;
    // nothing is shown yet.
    HubWindow(const config::WindowEntry& entry, WebKitWebView* view, frame::CaptionFrame caption);
    ~HubWindow() override;
    HubWindow(const HubWindow&) = delete;
    HubWindow& operator=(const HubWindow&) = delete;

    std::string_view label() const override { return label_; }
    bool shows_embedded_page() const override;

    Result<void> start_dragging() override { return operations_.start_dragging(); }
    Result<void> start_resize_dragging(window::WindowEdge edge) override {
        return operations_.start_resize_dragging(edge);
    }
    Result<void> toggle_maximize() override { return operations_.toggle_maximize(); }
    Result<void> minimize() override { return operations_.minimize(); }
    Result<void> close() override { return operations_.close(); }
    Result<bool> is_maximized() override { return operations_.is_maximized(); }
    Result<void> set_background_color(const window::Colour& colour) override {
        return operations_.set_background_color(colour);
    }

    Result<void> install_caption(frame::CaptionState& state) override;
    Result<unsigned> dots_per_inch() override;
    Result<frame::CaptionAppearance> caption_appearance() override;

    std::int64_t listen(std::string event, std::int64_t handler) override {
        return events_.listen(std::move(event), handler);
    }
    void unlisten(std::string_view event, std::int64_t event_id) override { events_.unlisten(event, event_id); }
    void emit(std::string_view event, const Json& payload) override { events_.emit(event, payload); }

    // Shows the window as configured: visible, focused.
    void open(const config::WindowEntry& entry);

private:
    static void on_destroyed(GtkWidget* window, gpointer self);
    static gboolean on_button_press(GtkWidget* view, GdkEvent* event, gpointer self);
    static gboolean on_pointer_motion(GtkWidget* view, GdkEvent* event, gpointer self);
    static gboolean on_button_release(GtkWidget* view, GdkEvent* event, gpointer self);
    static void on_size_allocated(GtkWidget* view, GdkRectangle* allocation, gpointer self);
    static void on_activity_changed(GObject* window, GParamSpec* property, gpointer self);
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent load_event, gpointer self);
    static void on_page_closed(WebKitWebView* view, gpointer self);
    static gboolean on_idle_prepare_caption(gpointer self);
    void stop_preparing_caption();

    std::string label_;
    frame::CaptionFrame caption_;
    GtkWindow* window_;
    WebKitWebView* view_;
    WindowOperations operations_;
    PageEvents events_;
    int width_ = 0;  // the view's last size, to tell a resize from a relayout
    int height_ = 0;
    // The caption's appearance, read while the page's web process starts, so that the page's caption
    // script, which asks for it in the middle of the page's first frame, does not wait for the icon theme.
    std::optional<frame::CaptionAppearance> prepared_appearance_;
    int prepared_scale_ = 0;
    guint prepare_source_ = 0;
};

}  // namespace hub::shell
