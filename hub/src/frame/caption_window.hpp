#pragma once
// What the caption commands need of the calling window, which the shell backend's window implements beside
// bridge::CallingWindow.

#include "core/result.hpp"
#include "frame/caption_appearance.hpp"
#include "frame/caption_state.hpp"

namespace hub::frame {

class CaptionWindow {
public:
    virtual ~CaptionWindow() = default;

    // Gives the page the caption strip: on Windows the caption's window procedure, which answers from
    // `state` and keeps its hover flag there (the family's state, which outlives the window), and a frame
    // change; where the frame is fixed when the window opens, a check that it is the page's. Fails with
    // the shell's text when the window cannot have it.
    virtual Result<void> install_caption(CaptionState& state) = 0;
    // The window's dots per inch (96 is 1:1); 0 when the system does not say.
    virtual Result<unsigned> dots_per_inch() = 0;
    virtual Result<CaptionAppearance> caption_appearance() = 0;
};

}  // namespace hub::frame
