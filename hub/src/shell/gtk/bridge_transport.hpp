#pragma once
// Carries the page's calls to the dispatcher and the answers back: the page posts a JSON text
// {command, args} on the "ulvanor" script-message channel and gets one JSON text back,
// {"ok":true,"value":...} or {"ok":false,"error":"..."}, possibly long after (async commands).
// Every frame of the page can post on the channel; only the top frame's page API knows the key that must
// come before the JSON text, so a message from any other frame is refused and runs no command.

#include <webkit2/webkit2.h>

#include <string>

#include "dispatch/dispatcher.hpp"

namespace hub::shell {

class BridgeTransport {
public:
    BridgeTransport(WebKitUserContentManager* content, bridge::CallingWindow& window, dispatch::Dispatcher& dispatcher,
                    std::string top_frame_key);
    ~BridgeTransport();
    BridgeTransport(const BridgeTransport&) = delete;
    BridgeTransport& operator=(const BridgeTransport&) = delete;

private:
    static gboolean on_message(WebKitUserContentManager* content, JSCValue* message, WebKitScriptMessageReply* reply,
                               gpointer self);
    void receive(JSCValue* message, WebKitScriptMessageReply* reply);

    WebKitUserContentManager* content_;
    bridge::CallingWindow& window_;
    dispatch::Dispatcher& dispatcher_;
    std::string top_frame_key_;
};

}  // namespace hub::shell
