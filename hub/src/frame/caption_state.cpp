/*
 * Returns a reference to a function-local state, built on the first call.
 */
#include "frame/caption_state.hpp"

namespace hub::frame {

CaptionState& caption_state() {
    static CaptionState state;
    return state;
}

}  // namespace hub::frame
