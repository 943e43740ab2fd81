#include "recent/reopen.hpp"

#include "apps/catalogue.hpp"
#include "apps/document_path.hpp"
#include "apps/launch.hpp"
#include "platform/files.hpp"
#include "recent/recent_list.hpp"

namespace hub::recent {

Result<Json> launch_recent(std::string_view id) {
    const auto item = find_recent(id);
    if (!item) return fail("That recent document is no longer available");
    // The list was just checked; these catch a document or application that changed during this call.
    if (!apps::is_document_path(item->path) || !platform::file_kind(platform::path_from_utf8(item->path))) {
        return fail("That document has moved or been deleted");
    }
    const apps::CatalogueEntry* app = apps::find_app(item->app);
    if (app == nullptr) return fail("Ulvanor does not recognise that document type");
    if (!document_type_ok(item->app, item->path)) return fail("That document no longer has the expected file type");
    if (auto started = apps::start_app(*app, item->path); !started) return fail(started.error());
    return Json(nullptr);
}

}  // namespace hub::recent
