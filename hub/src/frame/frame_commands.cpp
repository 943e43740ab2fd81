/*
 * Connects the page's caption commands to the calling window and to the CaptionState that three of
 * them share. Each command is entered in the table to run on the main thread, and those that work
 * on the window also ask the dispatcher to inject it. Installing hands the state to the window,
 * the rectangle command records where the button is, and the hover query reads back a flag that
 * none of these commands sets.
 */
#include "frame/frame_commands.hpp"

#include "frame/caption_appearance.hpp"
#include "frame/caption_preference.hpp"
#include "frame/caption_rules.hpp"
#include "frame/caption_window.hpp"

namespace hub::frame {

namespace {

using bridge::ArgKind;
using bridge::Arguments;
using bridge::CallContext;

using WindowRun = std::function<Result<Json>(CaptionWindow&, const Arguments&)>;

// Answered inside the bridge call, on the window's thread: the caption state is the window procedure's.
void add(bridge::CommandTable& table, std::string_view name, std::vector<bridge::Param> params, bridge::Handler run) {
    table.add({.name = name, .runs = bridge::Runs::Main, .params = std::move(params), .run = std::move(run)});
}

// The same for a command that works on the calling window's caption.
void add_for_window(bridge::CommandTable& table, std::string_view name, std::vector<bridge::Param> params,
                    WindowRun run) {
    // The handler keeps name as a view, so its characters must live as long as the table; the
    // callers pass string literals.
    table.add({.name = name,
               .runs = bridge::Runs::Main,
               .injected = bridge::Injected::Window,
               .params = std::move(params),
               .run = [name, run = std::move(run)](const CallContext& context, const Arguments& args) -> Result<Json> {
                   // context.window is not null here: the dispatcher fails a call without a window
                   // before it runs a command marked Injected::Window.
                   HUB_TRY_DECLARE(window, bridge::window_as<CaptionWindow>(*context.window, name));
                   return run(*window, args);
               }});
}

}  // namespace

void register_commands(bridge::CommandTable& table, CaptionState& caption) {
    add(table, "titlebar_default", {},
        [](const CallContext&, const Arguments&) -> Result<Json> { return Json(draws_own_caption_by_default); });
    add_for_window(table, "titlebar_appearance", {}, [](CaptionWindow& window, const Arguments&) -> Result<Json> {
        HUB_TRY_DECLARE(appearance, window.caption_appearance());
        return appearance_json(appearance);
    });
    add_for_window(table, "titlebar_install", {}, [&caption](CaptionWindow& window, const Arguments&) -> Result<Json> {
        HUB_TRY(window.install_caption(caption));
        return Json(nullptr);
    });
    add_for_window(
        table, "titlebar_set_max_button",
        {{"x", ArgKind::Number}, {"y", ArgKind::Number}, {"width", ArgKind::Number}, {"height", ArgKind::Number}},
        [&caption](CaptionWindow& window, const Arguments& args) -> Result<Json> {
            // A failed query returns here and leaves the previous rectangle in place. The stored
            // one is in pixels at the DPI of this moment and is not rescaled until the page
            // reports again.
            HUB_TRY_DECLARE(dpi, window.dots_per_inch());
            caption.max_button =
                max_button_rect(args.number("x"), args.number("y"), args.number("width"), args.number("height"), dpi);
            return Json(nullptr);
        });
    // Needs no window, since the answer comes from the shared state alone.
    add(table, "titlebar_max_hovered", {},
        [&caption](const CallContext&, const Arguments&) -> Result<Json> { return Json(caption.hovered); });
}

}  // namespace hub::frame
