#pragma once
// Carries the page's calls to the dispatcher and the answers back: the page posts a JSON text
// {command, args} on the "ulvanor" script-message channel and gets one JSON text back,
// {"ok":true,"value":...} or {"ok":false,"error":"..."}, possibly long after (async commands).

#include <webkit2/webkit2.h>

#include "bridge/dispatcher.hpp"

namespace hub::shell {

class BridgeTransport {
public:
    BridgeTransport(WebKitUserContentManager* content, bridge::CallingWindow& window, bridge::Dispatcher& dispatcher);
    ~BridgeTransport();
    BridgeTransport(const BridgeTransport&) = delete;
    BridgeTransport& operator=(const BridgeTransport&) = delete;

private:
    static gboolean on_message(WebKitUserContentManager* content, JSCValue* message, WebKitScriptMessageReply* reply,
                               gpointer self);
    void receive(JSCValue* message, WebKitScriptMessageReply* reply);

    WebKitUserContentManager* content_;
    bridge::CallingWindow& window_;
    bridge::Dispatcher& dispatcher_;
};

}  // namespace hub::shell
