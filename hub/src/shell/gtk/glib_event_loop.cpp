/*
 * Queues heap-held tasks as one-shot idle sources on GLib's default main context.
 */
#include "shell/gtk/glib_event_loop.hpp"

#include <glib.h>

#include "shell/gtk/callback_guard.hpp"

namespace hub::shell {

namespace {

using Task = std::function<void()>;

gboolean run_task(gpointer data) {
    guarded("posted task", [data] { (*static_cast<Task*>(data))(); });
    return G_SOURCE_REMOVE;
}

void drop_task(gpointer data) { delete static_cast<Task*>(data); }

}  // namespace

void GlibEventLoop::post(std::function<void()> task) {
    // Default priority keeps tasks from waiting behind GTK's redraws; drop_task frees the task
    // even if it never ran.
    g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new Task(std::move(task)), drop_task);
}

}  // namespace hub::shell
