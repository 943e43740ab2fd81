/*
 * Plain arithmetic for the caption: max_button_rect brings the page's rectangle to physical
 * pixels, caption_hit sorts a point against it and the resize band, and client_top places the
 * client area's upper edge.
 */
#include "frame/caption_rules.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hub::frame {

namespace {

constexpr double standard_dpi = 96.0;
constexpr int least_band = 4;

// Halves away from zero (std::round's rule), then clamped to the 32-bit range.
std::int32_t to_pixel(double value) {
    // NaN would pass through the clamp, and converting it to an integer is undefined.
    if (std::isnan(value)) return 0;
    const double rounded = std::round(value);
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(rounded, lowest, highest));
}

}  // namespace

CaptionRect max_button_rect(double x, double y, double width, double height, unsigned dpi) {
    // Negated comparisons, so that NaN, which compares false, also gives the empty rectangle.
    if (!(width > 0) || !(height > 0)) return {};
    const double scale = dpi == 0 ? 1.0 : dpi / standard_dpi;
    // At 144 dpi the scale is 1.5, so x 10 and width 25 give left 15 and right 53, rounded from
    // 52.5.
    return {.left = to_pixel(x * scale),
            .top = to_pixel(y * scale),
            .right = to_pixel((x + width) * scale),
            .bottom = to_pixel((y + height) * scale)};
}

CaptionHit caption_hit(const CaptionRect& max_button, int x, int y, const FrameMetrics& frame) {
    if (max_button.contains(x, y)) return CaptionHit::MaxButton;
    if (frame.maximised) return CaptionHit::Client;
    const int band = std::max(frame.frame_thickness, least_band);
    if (y >= band) return CaptionHit::Client;
    // Twice the band, in 64 bits: a metric near the int limit must not wrap into a negative corner.
    const std::int64_t corner = 2 * static_cast<std::int64_t>(band);
    if (x < corner) return CaptionHit::TopLeft;
    // With a band of 8 and a client width of 800 the corner is 16: x 784 is still Top, 785 is
    // TopRight.
    if (x > frame.client_width - corner) return CaptionHit::TopRight;
    return CaptionHit::Top;
}

int client_top(int window_top, bool maximised, int frame_thickness) {
    if (!maximised || frame_thickness <= 0) return window_top;
    return window_top + frame_thickness;
}

}  // namespace hub::frame
