#include "shell/gtk/page_view.hpp"

#include "shell/gtk/callback_guard.hpp"
#include "shell/gtk/embedded_origin.hpp"
#include "shell/gtk/gobject_ptr.hpp"

namespace hub::shell {

namespace {

const char* requested_uri(WebKitPolicyDecision* decision) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    return webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
}

// The page may move within its own origin only. Everything else is dropped: other schemes, remote pages, a
// file dropped on the window (WebKit turns it into a file:// navigation), and every new window. Links leave
// the page only through a command. A dropped navigation shows nowhere but in the debug log
// (G_MESSAGES_DEBUG=ulvanor-hub), which is how someone chasing a link that does nothing learns why.
gboolean lock_navigation(WebKitWebView* /*view*/, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                         gpointer /*unused*/) {
    return guarded("navigation policy", FALSE, [&]() -> gboolean {
        switch (type) {
            case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
                if (is_embedded_uri(requested_uri(decision))) {
                    webkit_policy_decision_use(decision);
                } else {
                    g_debug("refused a navigation to %s", requested_uri(decision));
                    webkit_policy_decision_ignore(decision);
                }
                return TRUE;
            case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
                g_debug("refused a new window for %s", requested_uri(decision));
                webkit_policy_decision_ignore(decision);
                return TRUE;
            default:
                return FALSE;  // responses: WebKit's own handling
        }
    });
}

}  // namespace

WebKitWebView* create_page_view(const PageViewParts& parts) {
    auto settings = adopt(webkit_settings_new());
    webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
    // The page is a flat document: no 3D transforms, video or WebGL. Without a GPU (a virtual display, a
    // remote desktop) composited layers go through a software GL, which costs the first frame with data
    // about twice the time of painting the page directly, and all processes together some 150 MB; with
    // one, a page this simple paints fast enough either way. ON_DEMAND is no middle way: this WebKit
    // composites from the first frame with it, as with ALWAYS. Without layers WebKit draws no
    // backdrop-filter, so the page blurs what lies behind its dialog with a plain filter.
    webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_write_console_messages_to_stdout(settings.get(), parts.console_to_stdout ? TRUE : FALSE);

    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW,                           //
                                              "web-context", parts.context,                   //
                                              "user-content-manager", parts.content,          //
                                              "settings", settings.get(),                     //
                                              "is-controlled-by-automation",                  //
                                              parts.controlled_by_automation ? TRUE : FALSE,  //
                                              nullptr));
    g_signal_connect(view, "decide-policy", G_CALLBACK(lock_navigation), nullptr);
    return view;
}

}  // namespace hub::shell
