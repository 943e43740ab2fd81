#pragma once
// The Hub's logo on its windows, so the window list and the task switcher show it: the bundle icons
// (hub/icons), built into the program, as every window's default icon list.

#include <span>

namespace hub::shell {

// The PNG files, smallest first; generated from hub/icons at build time.
std::span<const std::span<const unsigned char>> window_icon_pngs();

// After GTK started, before the first window is shown. An icon that does not decode is left out.
void set_default_window_icons();

}  // namespace hub::shell
