#pragma once
// What the frame family keeps of the page's caption between commands: where its Maximise button is and
// whether the pointer is over it. The host makes one for its one window and hands it to the family when it
// registers; the Windows window procedure gets it when the caption is installed.

#include "frame/caption_rules.hpp"

namespace hub::frame {

// The commands write it and the Windows window procedure reads it, both on the window's thread (the
// commands run inside the bridge call on the event loop): plain values, no lock.
struct CaptionState {
    CaptionRect max_button;  // none until the page reports it
    bool hovered = false;    // as the last hit test or non-client mouse message said
};

}  // namespace hub::frame
