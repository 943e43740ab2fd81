#include "shell/gtk/caption_frame.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "shell/gtk/gobject_ptr.hpp"

namespace hub::shell {

namespace {

// When the desktop names no layout: the buttons on the right, in the usual order.
constexpr std::string_view default_layout = ":minimize,maximize,close";

// The size GTK's own title-bar buttons draw these icons at.
constexpr int icon_size = 16;

struct ButtonIcon {
    std::string_view button;
    const char* icon;
};

constexpr std::array<ButtonIcon, 4> button_icons{{
    {"minimize", "window-minimize-symbolic"},
    {"maximize", "window-maximize-symbolic"},
    {"restore", "window-restore-symbolic"},
    {"close", "window-close-symbolic"},
}};

std::string decoration_layout(GtkWidget* widget) {
    gchar* layout = nullptr;
    g_object_get(gtk_widget_get_settings(widget), "gtk-decoration-layout", &layout, nullptr);
    std::string text = layout != nullptr && *layout != '\0' ? layout : std::string(default_layout);
    g_free(layout);
    return text;
}

// "data:image/png;base64,..." of the theme's icon, or nothing when the theme has none or it cannot be drawn.
std::optional<std::string> icon_address(GtkIconTheme* theme, const char* name, int scale) {
    auto info = adopt(gtk_icon_theme_lookup_icon_for_scale(theme, name, icon_size, scale, GTK_ICON_LOOKUP_FORCE_SIZE));
    if (!info) return std::nullopt;
    auto pixbuf = adopt(gtk_icon_info_load_icon(info.get(), nullptr));
    if (!pixbuf) return std::nullopt;
    gchar* png = nullptr;
    gsize png_size = 0;
    if (!gdk_pixbuf_save_to_buffer(pixbuf.get(), &png, &png_size, "png", nullptr, nullptr)) return std::nullopt;
    gchar* base64 = g_base64_encode(reinterpret_cast<const guchar*>(png), png_size);
    std::string address = std::string("data:image/png;base64,") + base64;
    g_free(base64);
    g_free(png);
    return address;
}

}  // namespace

void use_caption_frame(GtkWindow* window, frame::CaptionFrame caption) {
    if (caption == frame::CaptionFrame::System) return;
    GtkWidget* empty = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_window_set_titlebar(window, empty);
    // GTK styles a title bar like a header bar (a minimum height, a border, a background); this one must
    // take no room at all.
    gtk_style_context_remove_class(gtk_widget_get_style_context(empty), GTK_STYLE_CLASS_TITLEBAR);
}

frame::CaptionAppearance linux_caption_appearance(GtkWidget* widget) {
    frame::CaptionAppearance appearance{
        .platform = "linux", .style = "system", .layout = decoration_layout(widget), .icons = {}, .corner_radius = 0};
    GtkIconTheme* theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget));
    const int scale = gtk_widget_get_scale_factor(widget);
    for (const ButtonIcon& entry : button_icons) {
        if (std::optional<std::string> address = icon_address(theme, entry.icon, scale)) {
            appearance.icons.emplace_back(entry.button, std::move(*address));
        }
    }
    return appearance;
}

}  // namespace hub::shell
