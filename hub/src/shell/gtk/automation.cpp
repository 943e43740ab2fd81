/*
 * Lets a WebDriver session drive the existing main view. When the context reports a new session,
 * the host describes the application to it and connects to its request for a web view, which it
 * answers with the view it was given.
 */
#include "shell/gtk/automation.hpp"

#include <charconv>
#include <string>

#include "shell/gtk/callback_guard.hpp"

namespace hub::shell {

namespace {

// "0.6.1" -> 0, 6, 1; parts that are missing or not numbers stay 0.
void set_application_info(WebKitAutomationSession* session, const PackageInfo& package) {
    guint64 parts[3] = {0, 0, 0};
    std::string_view version = package.version;
    // Each round reads one number and then needs a dot to go on: "1.2-beta.3" gives 1, 2, 0,
    // because the text after 2 starts with a dash. A part that fails to parse, or is too large,
    // keeps its 0.
    for (guint64& part : parts) {
        const auto [end, error] = std::from_chars(version.data(), version.data() + version.size(), part);
        if (error != std::errc{}) break;
        version.remove_prefix(static_cast<std::size_t>(end - version.data()));
        if (!version.starts_with('.')) break;
        version.remove_prefix(1);
    }
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, std::string(package.display_name).c_str());
    webkit_application_info_set_version(info, parts[0], parts[1], parts[2]);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
}

}  // namespace

AutomationHost::AutomationHost(WebKitWebContext* context, WebKitWebView* view, const PackageInfo& package)
    : context_(context), view_(view), package_(package) {
    // GObject sets view_ to null when the view is destroyed, writing through this member's
    // address.
    g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
    g_signal_connect(context_, "automation-started", G_CALLBACK(on_started), this);
}

AutomationHost::~AutomationHost() {
    g_signal_handlers_disconnect_by_data(context_, this);
    // While the view still lives, the registration must go before this object does, or GObject
    // would later write into freed memory.
    if (view_ != nullptr) g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
}

void AutomationHost::on_started(WebKitWebContext* /*context*/, WebKitAutomationSession* session, gpointer self) {
    guarded("automation session", [&] {
        auto* host = static_cast<AutomationHost*>(self);
        set_application_info(session, host->package_);
        g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), host);
    });
}

WebKitWebView* AutomationHost::on_create_web_view(WebKitAutomationSession* /*session*/, gpointer self) {
    // The session borrows the view; the window keeps owning it.
    return static_cast<AutomationHost*>(self)->view_;
}

}  // namespace hub::shell
