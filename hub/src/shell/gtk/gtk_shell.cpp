#include "shell/gtk/gtk_shell.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "host/ready_dispatcher.hpp"
#include "platform/platform.hpp"
#include "shell/gtk/automation.hpp"
#include "shell/gtk/bridge_transport.hpp"
#include "shell/gtk/embedded_origin.hpp"
#include "shell/gtk/glib_event_loop.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/hub_window.hpp"
#include "shell/gtk/injected_script.hpp"
#include "shell/gtk/page_view.hpp"
#include "shell/gtk/script_nonce.hpp"
#include "shell/gtk/web_context.hpp"
#include "shell/gtk/window_icons.hpp"

namespace hub::shell {

namespace {

Result<void> open_display(const config::Configuration& configuration, const PackageInfo& package) {
    // Before GTK starts: the program name (the application identifier, so a desktop can match the window
    // to its launcher entry) names WebKit's data folders and the window's class.
    const std::string& identifier = configuration.identity.identifier;
    g_set_prgname(identifier.c_str());
    g_set_application_name(std::string(package.display_name).c_str());
    if (!gtk_init_check(nullptr, nullptr)) return fail("cannot open a display for the window");
    // GTK would capitalise the first letter for the class part of WM_CLASS.
    gdk_set_program_class(identifier.c_str());
    return {};
}

Result<void> run_window(Host& host, const GtkShellOptions& options) {
    const HostContext& context = host.context;
    const config::Configuration& configuration = *context.configuration;
    if (Result<void> opened = open_display(configuration, context.package); !opened) return opened;

    GlibEventLoop loop;
    ReadyDispatcher dispatcher(host.commands, context.capability, loop);

    auto web_context = make_web_context({.assets = context.assets,
                                         .base_policy = configuration.security.content_security_policy,
                                         .injected_scripts = injected_script_count},
                                        options.allow_automation);
    const Result<std::string> top_frame_key = fresh_secret();
    if (!top_frame_key) return fail("no random bytes for the page API's key: " + top_frame_key.error());
    auto content = adopt(webkit_user_content_manager_new());
    install_page_api(content.get(), host.commands, top_frame_key.value());
    const bool probed = !options.startup_probe.empty();
    if (probed) inject_script(content.get(), options.startup_probe);

    WebKitWebView* view = create_page_view({.context = web_context.get(),
                                            .content = content.get(),
                                            .controlled_by_automation = options.allow_automation,
                                            .console_to_stdout = probed});
    // Asked for before the window is built: WebKit starts its web process at once, and the window takes
    // shape while that process starts. Nothing of the page reaches this process before the event loop runs.
    webkit_web_view_load_uri(view, embedded_uri(configuration.window.page).c_str());
    set_default_window_icons();
    HubWindow window(configuration.window, view, context.caption_frame);
    BridgeTransport transport(content.get(), window, dispatcher.get(), top_frame_key.value());
    std::optional<AutomationHost> automation;
    if (options.allow_automation) automation.emplace(web_context.get(), view, context.package);
    window.open(configuration.window);
    gtk_main();
    // The window is closed and the process ends here, with status 0. Async tasks may still be running (a
    // sign-in waits minutes for the browser, a request to the account site up to half a minute): they are
    // not waited for, and nothing they use is torn down under them. Their sockets close with the process.
    platform::end_process_now(0);
}

}  // namespace

// The library's version as it runs, which may be newer than the one the Hub was built against.
std::optional<about::WebView> GtkShell::web_view() const {
    return about::WebView{.name = "webkitgtk",
                          .version = std::to_string(webkit_get_major_version()) + "." +
                                     std::to_string(webkit_get_minor_version()) + "." +
                                     std::to_string(webkit_get_micro_version())};
}

Result<void> GtkShell::run(Host& host) {
    try {
        return run_window(host, options_);
    } catch (const std::exception& error) {
        return fail(error.what());
    }
}

}  // namespace hub::shell
