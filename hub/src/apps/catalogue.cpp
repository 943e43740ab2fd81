/*
 * Scans the static catalogue, so a found pointer stays valid; null means no match.
 */
#include "apps/catalogue.hpp"

namespace hub::apps {

const CatalogueEntry* find_app(std::string_view slug) {
    for (const CatalogueEntry& entry : catalogue) {
        if (entry.slug == slug) return &entry;
    }
    return nullptr;
}

}  // namespace hub::apps
