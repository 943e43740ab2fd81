#include "frame/frame_commands.hpp"

#include "frame/caption_appearance.hpp"
#include "frame/caption_preference.hpp"
#include "frame/caption_rules.hpp"
#include "frame/caption_state.hpp"

namespace hub::frame {

namespace {

using bridge::ArgKind;
using bridge::Arguments;
using bridge::CallContext;

Result<Json> titlebar_install(const CallContext& context, const Arguments&) {
    HUB_TRY(context.window->install_caption());
    return Json(nullptr);
}

Result<Json> titlebar_set_max_button(const CallContext& context, const Arguments& args) {
    HUB_TRY_DECLARE(dpi, context.window->dots_per_inch());
    caption_state().max_button =
        max_button_rect(args.number("x"), args.number("y"), args.number("width"), args.number("height"), dpi);
    return Json(nullptr);
}

// Answered inside the bridge call, on the window's thread: the caption state is the window procedure's.
void add(bridge::CommandTable& table, std::string_view name, bridge::Injected injected,
         std::vector<bridge::Param> params, bridge::Handler run) {
    table.add({.name = name,
               .runs = bridge::Runs::Main,
               .injected = injected,
               .params = std::move(params),
               .run = std::move(run)});
}

}  // namespace

void register_commands(bridge::CommandTable& table) {
    using bridge::Injected;
    add(table, "titlebar_default", Injected::None, {},
        [](const CallContext&, const Arguments&) -> Result<Json> { return Json(draws_own_caption_by_default); });
    add(table, "titlebar_appearance", Injected::Window, {},
        [](const CallContext& context, const Arguments&) -> Result<Json> {
            HUB_TRY_DECLARE(appearance, context.window->caption_appearance());
            return appearance_json(appearance);
        });
    add(table, "titlebar_install", Injected::Window, {}, titlebar_install);
    add(table, "titlebar_set_max_button", Injected::Window,
        {{"x", ArgKind::Number}, {"y", ArgKind::Number}, {"width", ArgKind::Number}, {"height", ArgKind::Number}},
        titlebar_set_max_button);
    add(table, "titlebar_max_hovered", Injected::None, {},
        [](const CallContext&, const Arguments&) -> Result<Json> { return Json(caption_state().hovered); });
}

}  // namespace hub::frame
