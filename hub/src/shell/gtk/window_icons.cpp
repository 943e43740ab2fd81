/*
 * Decodes the built-in PNG icons one by one and hands those that decode to GTK as the default icon
 * list.
 */
#include "shell/gtk/window_icons.hpp"

#include <gtk/gtk.h>

#include "shell/gtk/gobject_ptr.hpp"

namespace hub::shell {

namespace {

GObjectPtr<GdkPixbuf> decode_png(std::span<const unsigned char> png) {
    auto loader = adopt(gdk_pixbuf_loader_new_with_type("png", nullptr));
    if (!loader) return nullptr;
    const bool written = gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), nullptr) != FALSE;
    // Closed in any case: a loader dropped while open complains on standard error.
    const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr) != FALSE;
    if (!written || !closed) return nullptr;
    // The loader keeps ownership of this pixbuf, so the reference added below is what lets it
    // outlive the loader.
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (pixbuf == nullptr) return nullptr;
    return adopt(GDK_PIXBUF(g_object_ref(pixbuf)));
}

}  // namespace

void set_default_window_icons() {
    GList* icons = nullptr;
    for (std::span<const unsigned char> png : window_icon_pngs()) {
        // release passes the pixbuf's reference to the list, and g_list_free_full gives it back
        // once GTK holds its own.
        if (GObjectPtr<GdkPixbuf> pixbuf = decode_png(png)) icons = g_list_append(icons, pixbuf.release());
    }
    gtk_window_set_default_icon_list(icons);  // takes its own references
    g_list_free_full(icons, g_object_unref);
}

}  // namespace hub::shell
