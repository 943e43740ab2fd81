/*
 * Turns the applications' catalogue into a JSON array, one object per entry in the catalogue's
 * order, with the enumerated settings written as text or a flag.
 */
#include "catalogue_listing.hpp"

#include "apps/catalogue.hpp"

namespace hub::invoke {

Json catalogue_listing() {
    Json listing = Json::array();
    for (const apps::CatalogueEntry& entry : apps::catalogue) {
        // Made anew for each entry, because the filled array is moved into that entry's object
        // below.
        Json extensions = Json::array();
        for (const std::string_view extension : entry.extensions) extensions.push_back(extension);
        listing.push_back(Json{{"slug", entry.slug},
                               {"name", entry.name},
                               {"description", entry.description},
                               {"executableStem", entry.executable_stem},
                               {"extensions", std::move(extensions)},
                               {"documents", entry.documents == apps::DocumentForm::folder ? "folder" : "file"},
                               {"recentLog", entry.recent_log == apps::RecentLog::own}});
    }
    return listing;
}

}  // namespace hub::invoke
