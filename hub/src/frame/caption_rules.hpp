#pragma once
// The rules of the caption the page draws in place of the system's, as plain functions: the Windows
// window procedure (frame/win32) applies them to the system's answers, and every build tests them.
//
// All coordinates are physical pixels of the window's client area unless said otherwise.

#include <cstdint>

namespace hub::frame {

// The page's Maximise button. Right and bottom are exclusive.
struct CaptionRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    // A rectangle whose right or bottom is not positive counts as none.
    bool registered() const { return right > 0 && bottom > 0; }
    bool contains(int x, int y) const { return registered() && left <= x && x < right && top <= y && y < bottom; }
    friend bool operator==(const CaptionRect&, const CaptionRect&) = default;
};

// The page's rectangle (its own pixels, from the client area's top-left) in physical pixels at `dpi`
// (96 is 1:1; 0, a window the system gives no DPI for, counts as 96). Each edge rounds halves away from
// zero; the right and bottom edges are scaled from x + width and y + height, never from a scaled width,
// so neighbouring rectangles stay flush. Values past the 32-bit range saturate. A width or height that is
// not above zero gives no rectangle.
CaptionRect max_button_rect(double x, double y, double width, double height, unsigned dpi);

// What a point of the client area is to the window manager, once the default handling called it client
// area: the page's Maximise button, the top resize band (with its corners), or the page.
enum class CaptionHit { Client, MaxButton, Top, TopLeft, TopRight };

struct FrameMetrics {
    int frame_thickness = 0;  // the sizing frame plus the padded border (SM_CYFRAME + SM_CXPADDEDBORDER)
    bool maximised = false;
    int client_width = 0;  // 0 when the system could not tell
};

// The Maximise rectangle wins over everything, maximised or not, so the button stays a button where it
// overlaps the resize band. Elsewhere the band along the top is at least 4 pixels tall (the frame
// thickness when larger), with corners twice that wide; a maximised window has no edge to pull.
CaptionHit caption_hit(const CaptionRect& max_button, int x, int y, const FrameMetrics& frame);

// The client area's top after the default calculation left room for a caption: the window's own top, so
// the page reaches it; a maximised window overhangs the screen by its frame thickness, which then stays
// outside the client area.
int client_top(int window_top, bool maximised, int frame_thickness);

}  // namespace hub::frame
