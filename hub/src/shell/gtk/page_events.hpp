#pragma once
// The event commands ("plugin:event|listen", ...) of one window, and delivery of events to the page's
// listeners. The host keeps the list of listeners: a page callback is reached only after the page
// registered it through a command the capability allowed.

#include <webkit2/webkit2.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "core/result.hpp"

namespace hub::shell {

class PageEvents {
public:
    PageEvents(WebKitWebView* view, std::string_view window_label);

    // `operation` is the part after "plugin:event|".
    Result<Json> run(std::string_view operation, const Json& args);

    // Hands `event` to this window's listeners of it (none: nothing happens).
    void emit(std::string_view event, const Json& payload);

    // The page that registered the listeners is gone (reload, navigation).
    void forget_listeners() { listeners_.clear(); }

    // The view is being destroyed: nothing is delivered any more.
    void detach() { view_ = nullptr; }

private:
    struct Listener {
        std::string event;
        std::int64_t handler;  // the page's callback number
    };

    Result<Json> listen(const Json& args);
    Result<Json> unlisten(const Json& args);
    Result<Json> emit_command(const Json& args);
    Result<Json> emit_to(const Json& args);
    bool targets_this_window(const Json& target) const;

    WebKitWebView* view_;
    std::string window_label_;
    std::map<std::int64_t, Listener> listeners_;  // by event id
    std::int64_t next_event_id_ = 1;
};

// Event names are kept to letters, digits, "-", "/", ":" and "_", so a name is safe anywhere.
bool is_valid_event_name(std::string_view name);

}  // namespace hub::shell
