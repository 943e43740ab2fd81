/*
 * Turns a document id from the page into an action on the file. Both commands go through
 * resolve_recent, which rebuilds the list on each call and repeats its checks, and act only on the
 * item it returns. A failure at any stage goes back as its own message, and success is a Json
 * null.
 */
#include "recent/reopen.hpp"

#include "apps/catalogue.hpp"
#include "apps/document_path.hpp"
#include "apps/launch.hpp"
#include "platform/file_manager.hpp"
#include "platform/files.hpp"

namespace hub::recent {

Result<RecentItem> resolve_recent(std::string_view id, std::optional<std::string_view> starred_key) {
    auto item = find_recent(id, starred_key);
    if (!item) return fail("That recent document is no longer available");
    // The list was just checked; these catch a document or application that changed during this call.
    if (!apps::is_document_path(item->path) || !platform::file_kind(platform::path_from_utf8(item->path))) {
        return fail("That document has moved or been deleted");
    }
    // launch_recent_with_star dereferences a second find_app result for this slug without testing
    // it, so it relies on this check having passed.
    if (apps::find_app(item->app) == nullptr) return fail("Ulvanor does not recognise that document type");
    if (!document_type_ok(item->app, item->path)) return fail("That document no longer has the expected file type");
    return std::move(*item);
}

Result<Json> launch_recent_with_star(std::string_view id, std::optional<std::string_view> starred_key) {
    auto item = resolve_recent(id, starred_key);
    if (!item) return fail(item.error());
    // The path goes on as the log's own text, whereas open_recent_folder converts it to a
    // filesystem path first.
    if (auto started = apps::start_app(*apps::find_app(item->app), item->path); !started) return fail(started.error());
    return Json(nullptr);
}

Result<Json> open_recent_folder(std::string_view id, std::optional<std::string_view> starred_key) {
    auto item = resolve_recent(id, starred_key);
    if (!item) return fail(item.error());
    if (auto shown = platform::show_in_file_manager(platform::path_from_utf8(item->path)); !shown) {
        return fail(shown.error());
    }
    return Json(nullptr);
}

}  // namespace hub::recent
