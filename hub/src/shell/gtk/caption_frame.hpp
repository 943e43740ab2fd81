#pragma once
// The Linux frame of the page's caption, decided at start-up. GTK settles whether a window draws its own
// frame (client-side decorations) before the window is shown and cannot change it afterwards, so the
// stored "titlebar" preference is read once, before the window opens, and a change made later takes effect
// at the next start. The page's caption: GTK draws the frame (resize border, shadow where the desktop
// composites) around an empty title bar, and the window manager draws no caption, so the page reaches the
// top. The system's: the window manager's caption, as for any window.

#include <gtk/gtk.h>

#include "frame/caption_appearance.hpp"
#include "frame/caption_preference.hpp"

namespace hub::shell {

// Before the window is realised.
void use_caption_frame(GtkWindow* window, frame::CaptionFrame caption);

// The desktop's button layout (GtkSettings' decoration layout) and its icon theme's window-button icons,
// drawn at the widget's scale.
frame::CaptionAppearance linux_caption_appearance(GtkWidget* widget);

}  // namespace hub::shell
