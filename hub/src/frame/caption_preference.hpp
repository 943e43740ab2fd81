#pragma once
// Whose caption the window shows: the page's (integrated) or the system's. The page stores the person's
// choice in the settings (settings::keys::titlebar); without a choice the page draws it.

#include "core/json.hpp"

namespace hub::frame {

// Every build draws the caption in the page unless the person chose the system's.
inline constexpr bool draws_own_caption_by_default = true;

enum class CaptionFrame { Integrated, System };

// "system" keeps the system's caption; anything else (nothing stored, "integrated", a damaged value)
// gives the page's.
CaptionFrame caption_frame_for(const Json& stored);

}  // namespace hub::frame
