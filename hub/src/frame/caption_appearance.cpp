/*
 * Builds the description of the caption and turns it into the JSON the page receives.
 */
#include "frame/caption_appearance.hpp"

namespace hub::frame {

Json appearance_json(const CaptionAppearance& appearance) {
    Json icons = Json::object();
    for (const auto& [button, image] : appearance.icons) icons[button] = image;
    return Json{{"platform", appearance.platform},
                {"style", appearance.style},
                {"layout", appearance.layout},
                {"icons", std::move(icons)},
                {"cornerRadius", appearance.corner_radius}};
}

CaptionAppearance windows_caption_appearance() {
    // In the layout the colon parts the left side from the right, so all three buttons sit on the
    // right.
    return {.platform = "windows",
            .style = "system",
            .layout = ":minimize,maximize,close",
            .icons = {},
            .corner_radius = 0};
}

}  // namespace hub::frame
