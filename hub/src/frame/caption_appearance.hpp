#pragma once
// The answer of titlebar_appearance: how the page's caption should look on this desktop.

#include "bridge/calling_window.hpp"
#include "core/json.hpp"

namespace hub::frame {

// {"platform", "style", "layout", "icons", "cornerRadius"}, in that order.
Json appearance_json(const bridge::CaptionAppearance& appearance);

// Windows: the system style and no icons (the page draws the buttons with the system's icon font).
bridge::CaptionAppearance windows_caption_appearance();

}  // namespace hub::frame
