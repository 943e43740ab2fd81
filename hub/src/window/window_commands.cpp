/*
 * Registers the commands through which the page drives its own window and its event listeners.
 * Both groups go through one helper, which gives each command the same run mode, window injection
 * and grant, and resolves the calling window before the handler starts. A handler then checks its
 * arguments, calls the window and turns the outcome into JSON: null where there is nothing to
 * report, otherwise the value. No state is held here; listeners live in the window.
 */
#include "window/window_commands.hpp"

#include <optional>
#include <string>
#include <utility>

#include "window/page_values.hpp"
#include "window/page_window.hpp"

namespace hub::window {

namespace {

using bridge::ArgKind;
using bridge::Arguments;
using bridge::CallContext;

// Adapts window operations that return no value to the JSON answer a command must give: a failure
// is passed on by HUB_TRY, and success becomes null.
Result<Json> done(Result<void> outcome) {
    HUB_TRY(std::move(outcome));
    return Json(nullptr);
}

// Every shell command runs on the event loop with the calling window, and only for the page's window.
void add(bridge::CommandTable& table, std::string_view name, std::vector<bridge::Param> params,
         std::function<Result<Json>(std::string_view name, PageWindow&, const Arguments&)> run) {
    // The lambda below captures `name` as a view, so its characters must outlive the table entry.
    // The callers pass string literals, which do; a temporary string would leave the view
    // dangling.
    table.add({.name = name,
               .runs = bridge::Runs::Main,
               .injected = bridge::Injected::Window,
               .grant = bridge::Grant::PageWindow,
               .params = std::move(params),
               .run = [name, run = std::move(run)](const CallContext& context, const Arguments& args) -> Result<Json> {
                   // Dereferencing `context.window` relies on the Window injection requested
                   // above. A window that cannot serve as a PageWindow ends the call here, so
                   // handlers can take a plain reference.
                   HUB_TRY_DECLARE(window, bridge::window_as<PageWindow>(*context.window, name));
                   return run(name, *window, args);
               }});
}

// Shared by the event commands so that they accept the same names and report the same error. It
// returns its own copy, which lets the listen handler move the string into the window.
Result<std::string> event_name(std::string_view command, const Arguments& args) {
    const std::string& name = args.text("event");
    if (!is_valid_event_name(name)) {
        return bridge::invalid_argument(
            command, "event", "an event name is made of letters, digits, `-`, `/`, `:` and `_`, and is not empty");
    }
    return name;
}

// Arguments arrive as doubles, while handler and event ids are integers. A value such as 3.5, or
// one beyond 2^53 - 1, is refused rather than rounded, because a rounded id could refer to a
// different listener. `key` names the offending argument in the error.
Result<std::int64_t> whole_number_of(std::string_view command, const Arguments& args, std::string_view key) {
    const std::optional<std::int64_t> number = whole_number(args.number(key));
    if (!number) return bridge::invalid_argument(command, key, "expected a whole number");
    return *number;
}

void register_window_commands(bridge::CommandTable& table) {
    add(table, "plugin:window|start_dragging", {},
        [](std::string_view, PageWindow& window, const Arguments&) { return done(window.start_dragging()); });
    add(table, "plugin:window|start_resize_dragging", {{"value", ArgKind::Text}},
        [](std::string_view name, PageWindow& window, const Arguments& args) -> Result<Json> {
            const std::optional<WindowEdge> edge = edge_named(args.text("value"));
            if (!edge) {
                // Going through Json's `dump` quotes and escapes the page's text, so a value
                // containing quotes or control characters stays readable inside the message.
                return bridge::invalid_argument(name, "value",
                                                "unknown edge " + Json(args.text("value")).dump() +
                                                    ", expected North, South, East, West, NorthEast, NorthWest, "
                                                    "SouthEast or SouthWest");
            }
            return done(window.start_resize_dragging(*edge));
        });
    add(table, "plugin:window|toggle_maximize", {},
        [](std::string_view, PageWindow& window, const Arguments&) { return done(window.toggle_maximize()); });
    add(table, "plugin:window|minimize", {},
        [](std::string_view, PageWindow& window, const Arguments&) { return done(window.minimize()); });
    add(table, "plugin:window|close", {},
        [](std::string_view, PageWindow& window, const Arguments&) { return done(window.close()); });
    add(table, "plugin:window|is_maximized", {},
        [](std::string_view, PageWindow& window, const Arguments&) -> Result<Json> {
            // This operation answers a bool instead of nothing, so it cannot go through `done`;
            // the value itself is the reply.
            HUB_TRY_DECLARE(maximized, window.is_maximized());
            return Json(maximized);
        });
    add(table, "plugin:window|set_background_color", {{"color", ArgKind::Any}},
        [](std::string_view name, PageWindow& window, const Arguments& args) -> Result<Json> {
            // The argument is declared as Any because its shape, an array of three or four
            // numbers, is checked by `colour_of` and not by the table's argument kinds.
            const std::optional<Colour> colour = colour_of(args.any("color"));
            if (!colour) {
                return bridge::invalid_argument(name, "color", "expected [red, green, blue, alpha], each 0-255");
            }
            return done(window.set_background_color(*colour));
        });
}

void register_event_commands(bridge::CommandTable& table) {
    add(table, "plugin:event|listen", {{"event", ArgKind::Text}, {"handler", ArgKind::Number}},
        [](std::string_view name, PageWindow& window, const Arguments& args) -> Result<Json> {
            // Both arguments are checked before the window is touched, so a bad handler number
            // leaves no listener behind.
            HUB_TRY_DECLARE(event, event_name(name, args));
            HUB_TRY_DECLARE(handler, whole_number_of(name, args, "handler"));
            // The id returned here is what the page later sends back as `eventId` to remove the
            // listener.
            return Json(window.listen(std::move(event), handler));
        });
    add(table, "plugin:event|unlisten", {{"event", ArgKind::Text}, {"eventId", ArgKind::Number}},
        [](std::string_view name, PageWindow& window, const Arguments& args) -> Result<Json> {
            HUB_TRY_DECLARE(event, event_name(name, args));
            HUB_TRY_DECLARE(id, whole_number_of(name, args, "eventId"));
            // There is no outcome to pass on: the page gets null whether or not the id was still
            // registered.
            window.unlisten(event, id);
            return Json(nullptr);
        });
    add(table, "plugin:event|emit", {{"event", ArgKind::Text}, {"payload", ArgKind::Optional}},
        [](std::string_view name, PageWindow& window, const Arguments& args) -> Result<Json> {
            HUB_TRY_DECLARE(event, event_name(name, args));
            window.emit(event, args.any("payload"));
            return Json(nullptr);
        });
    add(table, "plugin:event|emit_to",
        {{"target", ArgKind::Any}, {"event", ArgKind::Text}, {"payload", ArgKind::Optional}},
        [](std::string_view name, PageWindow& window, const Arguments& args) -> Result<Json> {
            // The name is checked before the target, so an invalid event name is an error even
            // when the target is another window.
            HUB_TRY_DECLARE(event, event_name(name, args));
            // A target naming another window is not an error: that window simply is not open.
            if (targets_window(args.any("target"), window.label())) window.emit(event, args.any("payload"));
            return Json(nullptr);
        });
}

}  // namespace

void register_commands(bridge::CommandTable& table) {
    register_window_commands(table);
    register_event_commands(table);
}

}  // namespace hub::window
