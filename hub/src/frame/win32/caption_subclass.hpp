#pragma once
// Windows: the caption the page draws, as the window sees it. A window subclass takes the strip of the
// system caption into the client area (the page reaches the window's top, the system keeps the side and
// bottom frame) and answers the non-client hit tests, so that the page's Maximise button is a real
// maximise button to Windows (Snap Layouts on hover, maximise or restore on click) and the top edge still
// resizes. The rules it applies are frame/caption_rules.hpp, to the frame family's CaptionState it is
// installed with.
//
// What the Windows web-view shell's calling window does for the frame commands.

#include <windows.h>

#include <commctrl.h>

#include <cstdint>

#include "core/result.hpp"
#include "frame/caption_state.hpp"

namespace hub::frame::win32 {

// "ULVA", the first letter in the most significant byte.
inline constexpr std::uint32_t subclass_id =
    (std::uint32_t{'U'} << 24) | (std::uint32_t{'L'} << 16) | (std::uint32_t{'V'} << 8) | std::uint32_t{'A'};

LRESULT CALLBACK caption_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                   DWORD_PTR reference);

// Installs the subclass, its reference data the address of `state`, which must outlive the window, and has
// Windows recompute the frame at once, without a resize. Installing again replaces the same subclass and
// changes nothing else. The subclass lives as long as the window. Fails with the system's text when
// `window` is not a window of this process's thread.
Result<void> install_caption(HWND window, CaptionState& state);

// The window's DPI; 0 when the system does not say.
unsigned window_dpi(HWND window);

}  // namespace hub::frame::win32
