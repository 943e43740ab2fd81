// The desktop's file manager interface is a D-Bus service that Files, Dolphin, Nemo and others own; a
// desktop without one still opens folders through xdg-open.

#include <gio/gio.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/file_manager.hpp"
#include "platform/files.hpp"
#include "platform/os_error.hpp"
#include "platform/platform.hpp"
#include "platform/process.hpp"

namespace hub::platform {

namespace {

// Long enough for a file manager the bus starts on demand.
constexpr int show_items_timeout_ms = 10'000;

struct GFree {
    void operator()(void* memory) const { g_free(memory); }
};
struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
struct GVariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};

// Without an address or the user's bus socket GIO would start a bus of its own (dbus-launch), which would
// outlive the Hub: the person has no session bus, so nothing answers there anyway.
bool session_bus_known() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address != nullptr && *address != '\0') {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr && *runtime != '\0' && file_kind(std::filesystem::path(runtime) / "bus").ok();
}

// FIXME: a bus that accepts the connection and never completes its greeting keeps this waiting (GIO's
// connection has no time limit); the command runs on a worker, so only that worker waits.
bool show_items_on_bus(const std::filesystem::path& item) {
    if (!session_bus_known()) return false;
    GError* error = nullptr;
    const std::unique_ptr<GDBusConnection, GObjectUnref> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    const std::unique_ptr<gchar, GFree> uri(g_filename_to_uri(item.c_str(), nullptr, &error));
    if (!uri) {
        g_clear_error(&error);
        return false;
    }
    const gchar* const uris[] = {uri.get(), nullptr};
    const std::unique_ptr<GVariant, GVariantUnref> reply(
        g_dbus_connection_call_sync(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                    "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""),
                                    nullptr, G_DBUS_CALL_FLAGS_NONE, show_items_timeout_ms, nullptr, &error));
    if (!reply) {
        g_clear_error(&error);
        return false;
    }
    return true;
}

Result<void> open_folder_with_handler(const std::filesystem::path& folder) {
    for (const std::filesystem::path& handler : search_path_candidates(std::filesystem::path("xdg-open"))) {
        if (file_kind(handler) != FileKind::File) continue;
        const std::string arguments[] = {folder.string()};
        return start_process(handler, arguments);
    }
    return os_failure(ENOENT);
}

}  // namespace

Result<void> show_in_file_manager(const std::filesystem::path& item) {
    if (show_items_on_bus(item)) return {};
    const std::filesystem::path folder = item.parent_path();
    return open_folder_with_handler(folder.empty() ? item : folder);
}

}  // namespace hub::platform
