#pragma once
// What the Hub keeps of the page's caption between commands: where its Maximise button is and whether
// the pointer is over it. One set for the process, which has one window.

#include "frame/caption_rules.hpp"

namespace hub::frame {

struct CaptionState {
    CaptionRect max_button;  // none until the page reports it
    bool hovered = false;    // as the last hit test or non-client mouse message said
};

// The commands write it and the Windows window procedure reads it, both on the window's thread (the
// commands run inside the bridge call on the event loop): plain values, no lock.
CaptionState& caption_state();

}  // namespace hub::frame
