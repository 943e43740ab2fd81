#include "shell/gtk/hub_window.hpp"

#include <string>
#include <utility>

#include "shell/gtk/callback_guard.hpp"
#include "shell/gtk/caption_frame.hpp"
#include "shell/gtk/embedded_origin.hpp"

namespace hub::shell {

namespace {

constexpr unsigned standard_dpi = 96;

Error closing() { return fail("the window is closing"); }

GtkWindow* new_window(const config::WindowEntry& entry, frame::CaptionFrame caption) {
    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(window, std::string(entry.title).c_str());
    // The window manager places the window; no position is stored or restored.
    gtk_window_set_default_size(window, entry.width, entry.height);
    GdkGeometry hints{};
    hints.min_width = entry.min_width;
    hints.min_height = entry.min_height;
    // As hints on the window, not a size request on the view: then the window manager enforces the
    // minimum too, not only GTK.
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
    gtk_window_set_resizable(window, entry.resizable ? TRUE : FALSE);
    gtk_window_set_decorated(window, entry.decorations ? TRUE : FALSE);
    if (entry.decorations) use_caption_frame(window, caption);
    gtk_window_set_deletable(window, entry.closable ? TRUE : FALSE);
    return window;
}

}  // namespace

HubWindow::HubWindow(const config::WindowEntry& entry, WebKitWebView* view, frame::CaptionFrame caption)
    : label_(entry.label),
      caption_(caption),
      window_(new_window(entry, caption)),
      view_(view),
      operations_(window_, view_),
      events_(view_) {
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    // The minimum is the page's: where GTK draws the frame itself (the page's caption), the window's hints
    // include that frame, and GTK raises them to the view's request plus the frame.
    gtk_widget_set_size_request(GTK_WIDGET(view_), entry.min_width, entry.min_height);
    g_signal_connect(window_, "destroy", G_CALLBACK(on_destroyed), this);
    g_signal_connect(window_, "notify::is-active", G_CALLBACK(on_activity_changed), this);
    g_signal_connect(view_, "button-press-event", G_CALLBACK(on_button_press), this);
    g_signal_connect(view_, "motion-notify-event", G_CALLBACK(on_pointer_motion), this);
    g_signal_connect(view_, "button-release-event", G_CALLBACK(on_button_release), this);
    g_signal_connect(view_, "size-allocate", G_CALLBACK(on_size_allocated), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(view_, "close", G_CALLBACK(on_page_closed), this);
}

HubWindow::~HubWindow() {
    stop_preparing_caption();
    if (window_ == nullptr) return;
    // Torn down without the main loop (start-up failed): no handler may run against this object.
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
}

void HubWindow::open(const config::WindowEntry& entry) {
    if (!entry.visible) return;
    gtk_widget_show_all(GTK_WIDGET(window_));
    if (entry.focused) gtk_window_present(window_);
    // Only the page's own caption asks for the appearance. The main loop idles while the web process
    // starts; the icons are read then, at a priority below the page's own requests.
    if (caption_ == frame::CaptionFrame::Integrated && gtk_window_get_decorated(window_)) {
        prepare_source_ = g_idle_add_full(G_PRIORITY_LOW, on_idle_prepare_caption, this, nullptr);
    }
}

bool HubWindow::shows_embedded_page() const {
    return view_ != nullptr && is_embedded_uri(webkit_web_view_get_uri(view_));
}

// The caption state stays unused here: GTK hit-tests the page's own buttons, and the page gets real
// pointer events for its Maximise button.
Result<void> HubWindow::install_caption(frame::CaptionState& /*state*/) {
    if (window_ == nullptr) return closing();
    // The frame was chosen when the window opened (caption_frame.hpp): here it is only confirmed.
    if (caption_ != frame::CaptionFrame::Integrated || !gtk_window_get_decorated(window_)) {
        return fail("the window keeps the system's caption until the Hub starts again");
    }
    return {};
}

Result<unsigned> HubWindow::dots_per_inch() {
    if (window_ == nullptr) return closing();
    return standard_dpi * static_cast<unsigned>(gtk_widget_get_scale_factor(GTK_WIDGET(window_)));
}

Result<frame::CaptionAppearance> HubWindow::caption_appearance() {
    if (window_ == nullptr) return closing();
    stop_preparing_caption();
    // The prepared answer serves the first call only: a later one reads the desktop as it is then.
    std::optional<frame::CaptionAppearance> prepared = std::exchange(prepared_appearance_, std::nullopt);
    if (prepared && prepared_scale_ == gtk_widget_get_scale_factor(GTK_WIDGET(window_))) return std::move(*prepared);
    return linux_caption_appearance(GTK_WIDGET(window_));
}

gboolean HubWindow::on_idle_prepare_caption(gpointer self) {
    guarded("caption appearance", [self] {
        auto* hub_window = static_cast<HubWindow*>(self);
        hub_window->prepare_source_ = 0;
        if (hub_window->window_ == nullptr) return;
        GtkWidget* widget = GTK_WIDGET(hub_window->window_);
        hub_window->prepared_scale_ = gtk_widget_get_scale_factor(widget);
        hub_window->prepared_appearance_ = linux_caption_appearance(widget);
    });
    return G_SOURCE_REMOVE;
}

void HubWindow::stop_preparing_caption() {
    if (prepare_source_ == 0) return;
    g_source_remove(prepare_source_);
    prepare_source_ = 0;
}

void HubWindow::on_destroyed(GtkWidget* /*window*/, gpointer self) {
    guarded("window destroyed", [self] {
        auto* hub_window = static_cast<HubWindow*>(self);
        hub_window->operations_.detach();
        hub_window->events_.detach();
        hub_window->stop_preparing_caption();
        hub_window->window_ = nullptr;
        hub_window->view_ = nullptr;
        gtk_main_quit();
    });
}

gboolean HubWindow::on_button_press(GtkWidget* /*view*/, GdkEvent* event, gpointer self) {
    guarded("button press", [&] { static_cast<HubWindow*>(self)->operations_.remember_press(event); });
    return FALSE;  // the page gets the press as usual
}

gboolean HubWindow::on_pointer_motion(GtkWidget* /*view*/, GdkEvent* event, gpointer self) {
    guarded("pointer motion", [&] { static_cast<HubWindow*>(self)->operations_.follow_motion(event); });
    return FALSE;
}

gboolean HubWindow::on_button_release(GtkWidget* /*view*/, GdkEvent* /*event*/, gpointer self) {
    guarded("button release", [&] { static_cast<HubWindow*>(self)->operations_.forget_drag(); });
    return FALSE;
}

void HubWindow::on_size_allocated(GtkWidget* /*view*/, GdkRectangle* allocation, gpointer self) {
    guarded("size allocated", [&] {
        auto* hub_window = static_cast<HubWindow*>(self);
        if (allocation->width == hub_window->width_ && allocation->height == hub_window->height_) return;
        hub_window->width_ = allocation->width;
        hub_window->height_ = allocation->height;
        hub_window->events_.emit("uv://resized", Json{{"width", allocation->width}, {"height", allocation->height}});
    });
}

void HubWindow::on_activity_changed(GObject* window, GParamSpec* /*property*/, gpointer self) {
    guarded("focus changed", [&] {
        const bool focused = gtk_window_is_active(GTK_WINDOW(window)) != FALSE;
        static_cast<HubWindow*>(self)->events_.emit("uv://focus-changed", Json{{"focused", focused}});
    });
}

void HubWindow::on_load_changed(WebKitWebView* /*view*/, WebKitLoadEvent load_event, gpointer self) {
    guarded("load changed", [&] {
        if (load_event == WEBKIT_LOAD_COMMITTED) static_cast<HubWindow*>(self)->events_.forget_listeners();
    });
}

void HubWindow::on_page_closed(WebKitWebView* /*view*/, gpointer self) {
    // The page's own window.close(), or a WebDriver session closing its browsing context.
    guarded("page closed", [self] {
        auto* hub_window = static_cast<HubWindow*>(self);
        if (hub_window->window_ != nullptr) gtk_widget_destroy(GTK_WIDGET(hub_window->window_));
    });
}

}  // namespace hub::shell
