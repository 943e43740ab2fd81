/*
 * Runs window operations that arrive as text names with JSON arguments, and answers each with JSON
 * or an error text. run picks the handler by name; a handler that takes arguments extracts them
 * and checks their values before it touches the window. The two drags also depend on state from
 * outside the call: remember_press must have stored a pointer press, which press_point takes apart
 * for the window manager. After detach, run refuses everything.
 */
#include "shell/gtk/window_commands.hpp"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "bridge/arguments.hpp"

namespace hub::shell {

namespace {

std::string command_name(std::string_view operation) { return "plugin:window|" + std::string(operation); }

Error invalid_arg(std::string_view operation, std::string_view key, std::string_view reason) {
    return fail("invalid args `" + std::string(key) + "` for command `" + command_name(operation) +
                "`: " + std::string(reason));
}

constexpr std::array<std::pair<std::string_view, GdkWindowEdge>, 8> edges{{
    {"North", GDK_WINDOW_EDGE_NORTH},
    {"South", GDK_WINDOW_EDGE_SOUTH},
    {"East", GDK_WINDOW_EDGE_EAST},
    {"West", GDK_WINDOW_EDGE_WEST},
    {"NorthEast", GDK_WINDOW_EDGE_NORTH_EAST},
    {"NorthWest", GDK_WINDOW_EDGE_NORTH_WEST},
    {"SouthEast", GDK_WINDOW_EDGE_SOUTH_EAST},
    {"SouthWest", GDK_WINDOW_EDGE_SOUTH_WEST},
}};

// The match is exact, case included: "North" is found, "north" is not.
std::optional<GdkWindowEdge> edge_named(std::string_view name) {
    for (const auto& [edge_name, edge] : edges) {
        if (edge_name == name) return edge;
    }
    return std::nullopt;
}

// One colour channel, 0-255.
std::optional<double> channel(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    const double number = value.get<double>();
    // The range test is negated as a whole so that NaN fails it too. 51 gives 0.2, while -1, 12.5
    // and 256 are refused.
    if (!(number >= 0 && number <= 255) || std::trunc(number) != number) return std::nullopt;
    return number / 255.0;
}

struct PressPoint {
    guint button;
    double x_root;
    double y_root;
    guint32 time;
};

// Gives nothing for a missing event or one without a button or root coordinates, so a caller that
// gets a point can use all its fields unchecked.
std::optional<PressPoint> press_point(const GdkEvent* press) {
    if (press == nullptr) return std::nullopt;
    PressPoint point{};
    if (!gdk_event_get_button(press, &point.button) ||
        !gdk_event_get_root_coords(press, &point.x_root, &point.y_root)) {
        return std::nullopt;
    }
    point.time = gdk_event_get_time(press);
    return point;
}

}  // namespace

WindowCommands::~WindowCommands() { detach(); }

// Nulling the press after freeing it lets this run twice, as happens when the destructor follows
// an explicit detach.
void WindowCommands::detach() {
    window_ = nullptr;
    view_ = nullptr;
    if (last_press_ != nullptr) gdk_event_free(last_press_);
    last_press_ = nullptr;
}

void WindowCommands::remember_press(const GdkEvent* press) {
    // Nothing is stored once detached, so no copy builds up while the window goes away.
    if (window_ == nullptr) return;
    if (last_press_ != nullptr) gdk_event_free(last_press_);
    // GDK's event lasts only as long as its handler, so a copy is kept. The previous copy was
    // freed above: at most one is held.
    last_press_ = gdk_event_copy(press);
}

Result<Json> WindowCommands::run(std::string_view operation, const Json& args) {
    // The handlers below use window_ and view_ without testing them, so they must be reached only
    // through this check.
    if (window_ == nullptr) return fail("the window is closing");
    if (operation == "start_dragging") return start_dragging();
    if (operation == "start_resize_dragging") return start_resize_dragging(args);
    if (operation == "toggle_maximize") return toggle_maximize();
    if (operation == "minimize") return minimize();
    if (operation == "close") return close();
    if (operation == "is_maximized") return is_maximized();
    if (operation == "set_background_color") return set_background_color(args);
    return fail("Command " + command_name(operation) + " not found");
}

Result<Json> WindowCommands::start_dragging() {
    const std::optional<PressPoint> press = press_point(last_press_);
    if (!press) return fail("no pointer press on the page to start dragging from");
    // These are the button, position and time of the press, not of the pointer now. The casts drop
    // the fraction: 100.7 becomes 100.
    gtk_window_begin_move_drag(window_, static_cast<gint>(press->button), static_cast<gint>(press->x_root),
                               static_cast<gint>(press->y_root), press->time);
    return Json(nullptr);
}

Result<Json> WindowCommands::start_resize_dragging(const Json& args) {
    static constexpr std::array params{bridge::Param{"value", bridge::ArgKind::Text}};
    const std::string command = command_name("start_resize_dragging");
    Result<bridge::Arguments> arguments = bridge::extract_arguments(command, params, args);
    if (!arguments) return fail(arguments.error());
    const std::optional<GdkWindowEdge> edge = edge_named(arguments.value().text("value"));
    if (!edge) {
        // The dump puts the page's own text in quotes: for Up the message ends in: unknown edge
        // "Up", expected North, South and so on.
        return invalid_arg("start_resize_dragging", "value",
                           "unknown edge " + Json(arguments.value().text("value")).dump() +
                               ", expected North, South, East, West, NorthEast, NorthWest, SouthEast or SouthWest");
    }
    // Looked up after the edge, so a call with both a bad edge and no press is told about the
    // edge.
    const std::optional<PressPoint> press = press_point(last_press_);
    if (!press) return fail("no pointer press on the page to start resizing from");
    gtk_window_begin_resize_drag(window_, *edge, static_cast<gint>(press->button), static_cast<gint>(press->x_root),
                                 static_cast<gint>(press->y_root), press->time);
    return Json(nullptr);
}

Result<Json> WindowCommands::toggle_maximize() {
    if (gtk_window_is_maximized(window_)) {
        gtk_window_unmaximize(window_);
    } else {
        gtk_window_maximize(window_);
    }
    return Json(nullptr);
}

Result<Json> WindowCommands::minimize() {
    gtk_window_iconify(window_);
    return Json(nullptr);
}

Result<Json> WindowCommands::close() {
    // As a window manager would: GTK sends the delete event from the main loop, after this call has
    // answered, and the window's default handling destroys it.
    gtk_window_close(window_);
    return Json(nullptr);
}

// The comparison turns GTK's integer gboolean into a bool, so the page gets true or false and not
// 1 or 0.
Result<Json> WindowCommands::is_maximized() { return Json(gtk_window_is_maximized(window_) != FALSE); }

Result<Json> WindowCommands::set_background_color(const Json& args) {
    static constexpr std::array params{bridge::Param{"color", bridge::ArgKind::Any}};
    const std::string command = command_name("set_background_color");
    Result<bridge::Arguments> arguments = bridge::extract_arguments(command, params, args);
    if (!arguments) return fail(arguments.error());
    const Json& color = arguments.value().any("color");
    // A wrong type, a wrong length and a bad channel all get this same answer.
    const auto reject = [] {
        return invalid_arg("set_background_color", "color", "expected [red, green, blue, alpha], each 0-255");
    };
    if (!color.is_array() || color.size() < 3 || color.size() > 4) return reject();
    // Alpha starts at 1, so a colour of three numbers is opaque: [51, 102, 255] becomes 0.2, 0.4,
    // 1, 1. A fourth number is scaled like the others, so opaque is written 255 there, not 1.
    std::array<double, 4> channels{0, 0, 0, 1};
    for (std::size_t i = 0; i < color.size(); ++i) {
        const std::optional<double> value = channel(color[i]);
        if (!value) return reject();
        channels[i] = *value;
    }
    const GdkRGBA rgba{channels[0], channels[1], channels[2], channels[3]};
    webkit_web_view_set_background_color(view_, &rgba);
    return Json(nullptr);
}

}  // namespace hub::shell
