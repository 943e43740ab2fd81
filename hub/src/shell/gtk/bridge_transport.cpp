#include "shell/gtk/bridge_transport.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "dispatch/call_text.hpp"
#include "shell/gtk/callback_guard.hpp"
#include "shell/gtk/injected_script.hpp"

namespace hub::shell {

namespace {

// One page call waiting for its answer. Answered exactly once, on the main thread; the reply and the
// JavaScript context are released right then, so their last reference never drops on a worker thread.
class PendingAnswer {
public:
    PendingAnswer(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}

    ~PendingAnswer() {
        // Only a call cut short on the main thread is answered here; one still running on a worker when
        // the process ends is simply dropped with it.
        if (reply_ != nullptr && g_main_context_is_owner(g_main_context_default())) {
            guarded("unanswered call", [this] { send(fail("the call ended without an answer")); });
        }
    }

    PendingAnswer(const PendingAnswer&) = delete;
    PendingAnswer& operator=(const PendingAnswer&) = delete;

    void send(const Result<Json>& result) {
        if (reply_ == nullptr) return;
        const Json envelope =
            result ? Json{{"ok", true}, {"value", result.value()}} : Json{{"ok", false}, {"error", result.error()}};
        const std::string text = envelope.dump(-1, ' ', false, Json::error_handler_t::replace);
        JSCValue* value = jsc_value_new_string(context_, text.c_str());
        webkit_script_message_reply_return_value(reply_, value);
        g_object_unref(value);
        webkit_script_message_reply_unref(reply_);
        g_object_unref(context_);
        reply_ = nullptr;
        context_ = nullptr;
    }

private:
    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
};

Result<std::string> message_text(JSCValue* message) {
    if (!jsc_value_is_string(message)) return fail("the bridge takes one JSON text");
    gchar* text = jsc_value_to_string(message);
    std::string copy(text);
    g_free(text);
    return copy;
}

// Compares every byte whatever the first difference, so the time taken tells nothing of the key.
bool starts_with_key(std::string_view text, std::string_view key) {
    if (text.size() < key.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < key.size(); ++i) difference |= static_cast<unsigned char>(text[i] ^ key[i]);
    return difference == 0;
}

}  // namespace

BridgeTransport::BridgeTransport(WebKitUserContentManager* content, bridge::CallingWindow& window,
                                 dispatch::Dispatcher& dispatcher, std::string top_frame_key)
    : content_(content), window_(window), dispatcher_(dispatcher), top_frame_key_(std::move(top_frame_key)) {
    const std::string signal = std::string("script-message-with-reply-received::") + bridge_channel;
    g_signal_connect(content_, signal.c_str(), G_CALLBACK(on_message), this);
}

BridgeTransport::~BridgeTransport() { g_signal_handlers_disconnect_by_data(content_, this); }

gboolean BridgeTransport::on_message(WebKitUserContentManager* /*content*/, JSCValue* message,
                                     WebKitScriptMessageReply* reply, gpointer self) {
    // TRUE in every case: the reply is ours and is always answered, now or later.
    guarded("bridge message", [&] { static_cast<BridgeTransport*>(self)->receive(message, reply); });
    return TRUE;
}

void BridgeTransport::receive(JSCValue* message, WebKitScriptMessageReply* reply) {
    auto answer = std::make_shared<PendingAnswer>(reply, jsc_value_get_context(message));
    Result<std::string> text = message_text(message);
    if (!text) {
        answer->send(fail(text.error()));
        return;
    }
    if (!starts_with_key(text.value(), top_frame_key_)) {
        answer->send(fail("the bridge answers the page's top frame only"));
        return;
    }
    if (!window_.shows_embedded_page()) {
        answer->send(fail("the bridge answers the embedded page only"));
        return;
    }
    Result<dispatch::Call> call = dispatch::parse_call(std::string_view(text.value()).substr(top_frame_key_.size()));
    if (!call) {
        answer->send(fail(call.error()));
        return;
    }
    call.value().window = &window_;
    dispatcher_.invoke(std::move(call.value()), [answer](const Result<Json>& result) { answer->send(result); });
}

}  // namespace hub::shell
