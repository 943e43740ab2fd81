#pragma once
// The suite's desktop applications. The only list of them on the native side.

#include <array>
#include <string_view>

namespace hub::apps {

struct CatalogueEntry {
    std::string_view slug;             // short identifier used by the page, the logs and the download page
    std::string_view name;             // display name, also the name of the install folder
    std::string_view description;      // caption under the name
    std::string_view executable_stem;  // executable file name without the system's suffix
};

inline constexpr std::array<CatalogueEntry, 8> catalogue{{
    {"ivra", "UlvanorIvra", "Documents", "ulvanorivra"},
    {"tabix", "UlvanorTabix", "Spreadsheets", "ulvanortabix"},
    {"morva", "UlvanorMorva", "Presentations", "ulvanormorva"},
    {"kezzo", "UlvanorKezzo", "Databases", "ulvanorkezzo"},
    {"rufto", "UlvanorRufto", "References", "ulvanorrufto"},
    {"qd", "UlvanorQD", "Markdown", "ulvanorqd"},
    {"pomra", "UlvanorPomra", "Projects", "ulvanorpomra"},
    {"wendal", "UlvanorWendal", "PDF files", "ulvanorwendal"},
}};

// Exact, case-sensitive match of the whole slug.
const CatalogueEntry* find_app(std::string_view slug);

}  // namespace hub::apps
