/*
 * Maps the stored setting to a frame, testing its type first because get_ref throws on a
 * non-string.
 */
#include "frame/caption_preference.hpp"

namespace hub::frame {

CaptionFrame caption_frame_for(const Json& stored) {
    if (stored.is_string() && stored.get_ref<const std::string&>() == "system") return CaptionFrame::System;
    return draws_own_caption_by_default ? CaptionFrame::Integrated : CaptionFrame::System;
}

}  // namespace hub::frame
