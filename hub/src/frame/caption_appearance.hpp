#pragma once
// The answer of titlebar_appearance: how the page's caption should look on this desktop.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/json.hpp"

namespace hub::frame {

struct CaptionAppearance {
    std::string platform;  // "windows", "linux"
    std::string style;
    std::string layout;  // the button order, as GTK's decoration layout writes it: ":minimize,maximize,close"
    std::vector<std::pair<std::string, std::string>> icons;  // button name -> image as a data address
    std::uint8_t corner_radius = 0;
};

// {"platform", "style", "layout", "icons", "cornerRadius"}, in that order.
Json appearance_json(const CaptionAppearance& appearance);

// Windows: the system style and no icons (the page draws the buttons with the system's icon font).
CaptionAppearance windows_caption_appearance();

}  // namespace hub::frame
