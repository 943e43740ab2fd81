// The start-up benchmark's baseline: the least a WebKitGTK window showing one page can do. One window of
// the Hub's size, one page from a custom scheme, one script. The web process runs in the same sandbox as
// the Hub's, so the two differ only by what the Hub itself does. The script prints the time it first runs
// and the time its (empty) page has been drawn, as the Hub's start-up probe does (milliseconds since the
// epoch), through the console, which the web process writes out (WebKit's console-to-stdout setting; this
// WebKit writes to standard error).

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <string_view>

#include "config/configuration.hpp"

namespace {

constexpr std::string_view page = R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>bare</title></head>
<body><script src="first.js"></script></body></html>
)";

constexpr std::string_view script =
    "const now = () => (performance.timeOrigin + performance.now()).toFixed(1);\n"
    "console.info('startup-mark first-script ' + now());\n"
    "requestAnimationFrame(() => setTimeout(() => console.info('startup-mark drawn ' + now())));\n";

void serve(WebKitURISchemeRequest* request, gpointer /*unused*/) {
    const char* path = webkit_uri_scheme_request_get_path(request);
    const bool wants_script = path != nullptr && std::strcmp(path, "/first.js") == 0;
    const std::string_view body = wants_script ? script : page;
    GInputStream* stream = g_memory_input_stream_new_from_data(body.data(), static_cast<gssize>(body.size()), nullptr);
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(body.size()),
                                     wants_script ? "text/javascript" : "text/html");
    g_object_unref(stream);
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    const hub::config::WindowEntry& entry = hub::config::configuration().window;

    WebKitWebContext* context = webkit_web_context_new();
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    webkit_web_context_register_uri_scheme(context, "bare", serve, nullptr, nullptr);

    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
    auto* view =
        WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, nullptr));

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), entry.width, entry.height);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    webkit_web_view_load_uri(view, "bare://localhost/");
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
