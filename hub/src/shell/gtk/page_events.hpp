#pragma once
// The page's event listeners of one window, and delivery of events to them. The host keeps the list of
// listeners: a page callback is reached only after the page registered it through "plugin:event|listen",
// which the command table checked and the capability allowed.

#include <webkit2/webkit2.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/json.hpp"

namespace hub::shell {

class PageEvents {
public:
    explicit PageEvents(WebKitWebView* view) : view_(view) {}

    // Answers the new listener's event id.
    std::int64_t listen(std::string event, std::int64_t handler);
    void unlisten(std::string_view event, std::int64_t event_id);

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

    WebKitWebView* view_;
    std::map<std::int64_t, Listener> listeners_;  // by event id
    std::int64_t next_event_id_ = 1;
};

}  // namespace hub::shell
