/*
 * Checks the arithmetic behind a caption drawn by the page, with plain numbers and no window. One
 * function scales the page's button rectangle to window pixels, a second decides what a point of
 * the window counts as, and a third gives the top of the client area. The rectangle from the first
 * has the type that the second takes as its button.
 */
#include "frame/caption_rules.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace hub::frame {
namespace {

// The two ends of the 32-bit range, where coordinates too large for a pixel value are expected to
// stop.
constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();

TEST(MaxButtonRect, ScalesThePagesRectangleByTheWindowsDpi) {
    struct Case {
        const char* name;
        double x, y, width, height;
        unsigned dpi;
        // Left, top, right and bottom, not a width and height. An empty one means that no button
        // is registered.
        CaptionRect expected;
    };
    // At 144 DPI the factor is 144 / 96 = 1.5, so the left edge is 150 and the right one (100 +
    // 46) * 1.5 = 219. With x at -2.5 the right edge is 7.5, which rounds to 8. Adding 1e308 to
    // itself gives infinity, which has to be caught before the conversion to an integer.
    const Case cases[] = {
        {"96 DPI is 1:1, a fraction rounds", 1000.4, 0, 46, 32, 96, {1000, 0, 1046, 32}},
        {"144 DPI is 1.5", 100, 0, 46, 32, 144, {150, 0, 219, 48}},
        {"a DPI of 0 counts as 96", 10, 20, 30, 40, 0, {10, 20, 40, 60}},
        {"halves round away from zero, up", 2.5, 0.5, 10, 10, 96, {3, 1, 13, 11}},
        {"halves round away from zero, down", -2.5, -0.5, 10, 10, 96, {-3, -1, 8, 10}},
        // 1.25 and 2.5: a far edge from the scaled width would be 1 + round(1.25) = 2.
        {"the far edges come from the sums", 1, 1, 1, 1, 120, {1, 1, 3, 3}},
        {"past the 32-bit range saturates", 1e12, -1e12, 1e12, 3e12, 96, {most, least, most, most}},
        {"a sum past every double saturates too", 1e308, 0, 1e308, 1, 192, {most, 0, most, 2}},
        {"width 0 clears", 100, 0, 0, 32, 96, {}},
        {"height 0 clears", 100, 0, 46, 0, 96, {}},
        {"a negative width clears", 100, 0, -46, 32, 96, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(max_button_rect(c.x, c.y, c.width, c.height, c.dpi), c.expected);
    }
}

TEST(CaptionHit, AnswersTheMaxButtonTheTopBandAndItsCorners) {
    // The right and bottom edges lie outside: x 745 is the last column of the button and y 31 its
    // last row.
    const CaptionRect button{.left = 700, .top = 0, .right = 746, .bottom = 32};
    const FrameMetrics normal{.frame_thickness = 8, .maximised = false, .client_width = 800};
    struct Case {
        const char* name;
        CaptionRect button;
        int x, y;
        FrameMetrics frame;
        CaptionHit expected;
    };
    // The band is as high as the frame is thick, but at least 4, and each corner is twice the band
    // wide. With 8 and a width of 800, x 15 is still the left corner and 16 is not; on the right
    // 800 - 16 = 784 is the top edge and 785 the corner.
    const Case cases[] = {
        {"7 down, 15 from the left", {}, 15, 7, normal, CaptionHit::TopLeft},
        {"7 down, 20 from the left", {}, 20, 7, normal, CaptionHit::Top},
        {"7 down, 15 from the right", {}, 785, 7, normal, CaptionHit::TopRight},
        {"8 down is the page", {}, 20, 8, normal, CaptionHit::Client},
        {"the left corner ends at twice the band", {}, 16, 0, normal, CaptionHit::Top},
        {"the right corner starts past width minus twice the band", {}, 784, 0, normal, CaptionHit::Top},
        {"a thickness of 3 still gives a band of 4", {}, 20, 3, {3, false, 800}, CaptionHit::Top},
        {"... and the page below it", {}, 20, 4, {3, false, 800}, CaptionHit::Client},
        {"... with corners 8 wide", {}, 7, 3, {3, false, 800}, CaptionHit::TopLeft},
        {"... and not wider", {}, 8, 3, {3, false, 800}, CaptionHit::Top},
        {"the button", button, 700, 20, normal, CaptionHit::MaxButton},
        {"the button wins over the band it overlaps", button, 720, 2, normal, CaptionHit::MaxButton},
        {"the button's right edge is outside it", button, 746, 20, normal, CaptionHit::Client},
        {"the button's bottom edge is outside it", button, 720, 32, normal, CaptionHit::Client},
        {"maximised, the band is the page", {}, 20, 0, {8, true, 800}, CaptionHit::Client},
        {"maximised, the button is still the button", button, 720, 0, {8, true, 800}, CaptionHit::MaxButton},
        {"a rectangle with no positive bottom is none", {700, -32, 746, 0}, 720, -10, normal, CaptionHit::Top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(caption_hit(c.button, c.x, c.y, c.frame), c.expected);
    }
}

TEST(ClientTop, IsTheWindowsTopUnlessMaximised) {
    EXPECT_EQ(client_top(100, false, 8), 100);
    EXPECT_EQ(client_top(-8, true, 8), 0);  // a maximised window overhangs the screen by its frame
    EXPECT_EQ(client_top(100, true, 0), 100);
    // A negative thickness counts as none, so the top is not moved up.
    EXPECT_EQ(client_top(100, true, -3), 100);
}

}  // namespace
}  // namespace hub::frame
