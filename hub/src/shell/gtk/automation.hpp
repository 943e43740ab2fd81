#pragma once
// WebDriver sessions (test build only): every browsing context a session asks for is the main web view.

#include <webkit2/webkit2.h>

#include "host/host_context.hpp"

namespace hub::shell {

class AutomationHost {
public:
    // `context` must allow automation and `view` must be controlled by automation.
    AutomationHost(WebKitWebContext* context, WebKitWebView* view, const PackageInfo& package);
    ~AutomationHost();
    AutomationHost(const AutomationHost&) = delete;
    AutomationHost& operator=(const AutomationHost&) = delete;

private:
    static void on_started(WebKitWebContext* context, WebKitAutomationSession* session, gpointer self);
    static WebKitWebView* on_create_web_view(WebKitAutomationSession* session, gpointer self);

    WebKitWebContext* context_;
    WebKitWebView* view_;  // weak: null once the window is gone
    PackageInfo package_;
};

}  // namespace hub::shell
