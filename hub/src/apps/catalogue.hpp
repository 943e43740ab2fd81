#pragma once
// The suite's desktop applications and what the Hub knows of them. The only list of them on the native side:
// the recent-documents logs, their reading order and the document types all come from here.

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace hub::apps {

// How an application keeps its documents: each in a file, or each in a folder of its own.
enum class DocumentForm { file, folder };

// Whether an application appends the documents it opens to a recent-documents log of its own.
enum class RecentLog { none, own };

struct CatalogueEntry {
    std::string_view slug;             // short identifier used by the page, the logs and the download page
    std::string_view name;             // display name, also the name of the install folder
    std::string_view description;      // caption under the name
    std::string_view executable_stem;  // executable file name without the system's suffix
    // The extensions of the documents it opens, compared ignoring ASCII case.
    std::span<const std::string_view> extensions;
    DocumentForm documents;
    RecentLog recent_log;  // named "<slug>.jsonl"
};

namespace document_extensions {
inline constexpr std::string_view ivra[] = {"uvir"};
inline constexpr std::string_view tabix[] = {"uvtb"};
inline constexpr std::string_view morva[] = {"uvmo", "uvms"};
inline constexpr std::string_view kezzo[] = {"uvkz", "db", "gpkg", "sqlite", "sqlite3"};
inline constexpr std::string_view rufto[] = {"uvrf"};
inline constexpr std::string_view qd[] = {"md", "markdown"};
inline constexpr std::string_view wendal[] = {"pdf"};
}  // namespace document_extensions

// In this order, which is the order of every list built from it.
inline constexpr std::array<CatalogueEntry, 8> catalogue{{
    {"ivra", "UlvanorIvra", "Documents", "ulvanorivra", document_extensions::ivra, DocumentForm::file, RecentLog::own},
    {"tabix", "UlvanorTabix", "Spreadsheets", "ulvanortabix", document_extensions::tabix, DocumentForm::file,
     RecentLog::own},
    {"morva", "UlvanorMorva", "Presentations", "ulvanormorva", document_extensions::morva, DocumentForm::file,
     RecentLog::own},
    {"kezzo", "UlvanorKezzo", "Databases", "ulvanorkezzo", document_extensions::kezzo, DocumentForm::file,
     RecentLog::own},
    {"rufto", "UlvanorRufto", "References", "ulvanorrufto", document_extensions::rufto, DocumentForm::folder,
     RecentLog::own},
    {"qd", "UlvanorQD", "Markdown", "ulvanorqd", document_extensions::qd, DocumentForm::file, RecentLog::own},
    {"pomra", "UlvanorPomra", "Projects", "ulvanorpomra", {}, DocumentForm::file, RecentLog::none},
    {"wendal", "UlvanorWendal", "PDF files", "ulvanorwendal", document_extensions::wendal, DocumentForm::file,
     RecentLog::own},
}};

// The applications that keep a recent-documents log, in catalogue order, which is the order their logs are
// read in (on equal opening instants, the log read later wins).
inline constexpr auto recent_log_order = [] {
    constexpr auto count =
        static_cast<std::size_t>(std::ranges::count(catalogue, RecentLog::own, &CatalogueEntry::recent_log));
    std::array<const CatalogueEntry*, count> order{};
    std::size_t next = 0;
    for (const CatalogueEntry& entry : catalogue) {
        if (entry.recent_log == RecentLog::own) order[next++] = &entry;
    }
    return order;
}();

// Exact, case-sensitive match of the whole slug.
const CatalogueEntry* find_app(std::string_view slug);

}  // namespace hub::apps
