/*
 * Keeps the page's listeners under ids issued here and delivers an event as one evaluated call to
 * the page's delivery function, naming every listener that matches.
 */
#include "shell/gtk/page_events.hpp"

#include <utility>

#include "shell/gtk/embedded_origin.hpp"
#include "shell/gtk/injected_script.hpp"

namespace hub::shell {

std::int64_t PageEvents::listen(std::string event, std::int64_t handler) {
    // Counting goes on after forget_listeners, so an id left over from an earlier page never
    // matches a new listener.
    const std::int64_t id = next_event_id_++;
    listeners_.emplace(id, Listener{.event = std::move(event), .handler = handler});
    return id;
}

void PageEvents::unlisten(std::string_view event, std::int64_t event_id) {
    // Both must match: an id registered for another event stays.
    if (auto found = listeners_.find(event_id); found != listeners_.end() && found->second.event == event) {
        listeners_.erase(found);
    }
}

void PageEvents::emit(std::string_view event, const Json& payload) {
    if (view_ == nullptr || !is_embedded_uri(webkit_web_view_get_uri(view_))) return;
    Json targets = Json::array();
    // Listeners 1 and 3 of this event, with handlers 7 and 9, give [[1,7],[3,9]], in order of
    // registration.
    for (const auto& [id, listener] : listeners_) {
        if (listener.event == event) targets.push_back(Json::array({id, listener.handler}));
    }
    if (targets.empty()) return;

    // ASCII-only JSON is also valid JavaScript source, whatever the payload holds.
    const auto literal = [](const Json& value) { return value.dump(-1, ' ', true, Json::error_handler_t::replace); };
    const std::string script = std::string(event_delivery_function) + "(" + literal(Json(std::string(event))) + ", " +
                               literal(payload) + ", " + literal(targets) + ");";
    // No callback is passed, so a script that fails in the page is not reported here.
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

}  // namespace hub::shell
