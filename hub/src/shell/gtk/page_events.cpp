#include "shell/gtk/page_events.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "bridge/arguments.hpp"
#include "shell/gtk/embedded_origin.hpp"
#include "shell/gtk/injected_script.hpp"

namespace hub::shell {

namespace {

constexpr double largest_safe_integer = 9007199254740991.0;  // JavaScript's Number.MAX_SAFE_INTEGER

std::string command_name(std::string_view operation) { return "plugin:event|" + std::string(operation); }

Error invalid_arg(std::string_view command, std::string_view key, std::string_view reason) {
    return fail("invalid args `" + std::string(key) + "` for command `" + std::string(command) +
                "`: " + std::string(reason));
}

Result<std::string> event_name(std::string_view command, const bridge::Arguments& arguments) {
    const std::string& name = arguments.text("event");
    if (!is_valid_event_name(name)) {
        return invalid_arg(command, "event",
                           "an event name is made of letters, digits, `-`, `/`, `:` and `_`, and is not empty");
    }
    return name;
}

Result<std::int64_t> whole_number(std::string_view command, std::string_view key, double value) {
    if (!std::isfinite(value) || std::trunc(value) != value || std::fabs(value) > largest_safe_integer) {
        return invalid_arg(command, key, "expected a whole number");
    }
    return static_cast<std::int64_t>(value);
}

Json payload_of(const Json& args) {
    if (args.is_object() && args.contains("payload")) return args.at("payload");
    return nullptr;
}

}  // namespace

bool is_valid_event_name(std::string_view name) {
    const auto allowed = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
               c == ':' || c == '_';
    };
    return !name.empty() && std::ranges::all_of(name, allowed);
}

PageEvents::PageEvents(WebKitWebView* view, std::string_view window_label) : view_(view), window_label_(window_label) {}

Result<Json> PageEvents::run(std::string_view operation, const Json& args) {
    if (operation == "listen") return listen(args);
    if (operation == "unlisten") return unlisten(args);
    if (operation == "emit") return emit_command(args);
    if (operation == "emit_to") return emit_to(args);
    return fail("Command " + command_name(operation) + " not found");
}

Result<Json> PageEvents::listen(const Json& args) {
    const std::string command = command_name("listen");
    static constexpr std::array params{bridge::Param{"event", bridge::ArgKind::Text},
                                       bridge::Param{"handler", bridge::ArgKind::Number}};
    Result<bridge::Arguments> arguments = bridge::extract_arguments(command, params, args);
    if (!arguments) return fail(arguments.error());
    Result<std::string> event = event_name(command, arguments.value());
    if (!event) return fail(event.error());
    Result<std::int64_t> handler = whole_number(command, "handler", arguments.value().number("handler"));
    if (!handler) return fail(handler.error());

    const std::int64_t id = next_event_id_++;
    listeners_.emplace(id, Listener{.event = std::move(event.value()), .handler = handler.value()});
    return Json(id);
}

Result<Json> PageEvents::unlisten(const Json& args) {
    const std::string command = command_name("unlisten");
    static constexpr std::array params{bridge::Param{"event", bridge::ArgKind::Text},
                                       bridge::Param{"eventId", bridge::ArgKind::Number}};
    Result<bridge::Arguments> arguments = bridge::extract_arguments(command, params, args);
    if (!arguments) return fail(arguments.error());
    Result<std::string> event = event_name(command, arguments.value());
    if (!event) return fail(event.error());
    Result<std::int64_t> id = whole_number(command, "eventId", arguments.value().number("eventId"));
    if (!id) return fail(id.error());

    // Unknown ids are fine: the listener may already be gone with an earlier page.
    if (auto found = listeners_.find(id.value()); found != listeners_.end() && found->second.event == event.value()) {
        listeners_.erase(found);
    }
    return Json(nullptr);
}

Result<Json> PageEvents::emit_command(const Json& args) {
    const std::string command = command_name("emit");
    static constexpr std::array params{bridge::Param{"event", bridge::ArgKind::Text}};
    Result<bridge::Arguments> arguments = bridge::extract_arguments(command, params, args);
    if (!arguments) return fail(arguments.error());
    Result<std::string> event = event_name(command, arguments.value());
    if (!event) return fail(event.error());
    emit(event.value(), payload_of(args));
    return Json(nullptr);
}

Result<Json> PageEvents::emit_to(const Json& args) {
    const std::string command = command_name("emit_to");
    static constexpr std::array params{bridge::Param{"target", bridge::ArgKind::Any},
                                       bridge::Param{"event", bridge::ArgKind::Text}};
    Result<bridge::Arguments> arguments = bridge::extract_arguments(command, params, args);
    if (!arguments) return fail(arguments.error());
    Result<std::string> event = event_name(command, arguments.value());
    if (!event) return fail(event.error());
    // A target naming another window is not an error: that window simply is not open.
    if (targets_this_window(arguments.value().any("target"))) emit(event.value(), payload_of(args));
    return Json(nullptr);
}

// A target is a window label, or an object carrying one in "label".
bool PageEvents::targets_this_window(const Json& target) const {
    if (target.is_string()) return target.get_ref<const std::string&>() == window_label_;
    if (target.is_object() && target.contains("label") && target.at("label").is_string()) {
        return target.at("label").get_ref<const std::string&>() == window_label_;
    }
    return false;
}

void PageEvents::emit(std::string_view event, const Json& payload) {
    if (view_ == nullptr || !is_embedded_uri(webkit_web_view_get_uri(view_))) return;
    Json targets = Json::array();
    for (const auto& [id, listener] : listeners_) {
        if (listener.event == event) targets.push_back(Json::array({id, listener.handler}));
    }
    if (targets.empty()) return;

    // ASCII-only JSON is also valid JavaScript source, whatever the payload holds.
    const auto literal = [](const Json& value) { return value.dump(-1, ' ', true, Json::error_handler_t::replace); };
    const std::string script = std::string(event_delivery_function) + "(" + literal(Json(std::string(event))) + ", " +
                               literal(payload) + ", " + literal(targets) + ");";
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

}  // namespace hub::shell
