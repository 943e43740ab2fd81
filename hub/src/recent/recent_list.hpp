#pragma once
// The merged list of recent documents: every application's log read afresh, one entry per document (the
// latest opening wins), forgotten documents hidden, newest first, only documents that still exist, whose
// application is installed and whose name still has a type that application opens, at most 30.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "recent/log_time.hpp"

namespace hub::recent {

inline constexpr std::size_t recent_limit = 30;

struct RecentItem {
    std::string app;    // the application's slug
    std::string title;  // as the application logged it, possibly blank
    std::string path;   // exactly as the log holds it
    std::uint64_t opened_ms = 0;
    Instant opened;  // exactly as read, fraction and all
};

// Builds the list from the logs on every call; nothing is cached. Never fails: whatever cannot be read
// only shortens it.
std::vector<RecentItem> recent_list();

// The document keys the page stars by: the slug, a colon and the document's name. Documents of one
// application with the same name share a key.
using DocumentKeys = std::set<std::string, std::less<>>;
std::string document_key(const RecentItem& item);

// The newest qualifying item of each key, newest first, whether or not it is among the recent_limit
// listed: one reading of the logs, the same hiding and checks as recent_list.
std::vector<RecentItem> starred_list(const DocumentKeys& keys);

// The listed item whose document_id is exactly `id`, from a freshly built list. With a starred key, the
// item its star keeps (starred_list's for that key) resolves too, also beyond the recent_limit listed.
std::optional<RecentItem> find_recent(std::string_view id, std::optional<std::string_view> starred_key = std::nullopt);

// "r" and 16 lowercase hexadecimal digits: SipHash-1-3 (zero key) of the slug, a 0xFF byte and the path.
// The same for the same app and path on every call and in every run.
std::string document_id(std::string_view slug, std::string_view path);

// Whether the path's name has an extension (ASCII case ignored) that the application opens; a Rufto
// document must also be a folder.
bool document_type_ok(std::string_view slug, std::string_view path);

// The last component of the path, trailing separators ignored; the whole text when there is none (a root,
// or a path ending in "..").
std::string document_name(std::string_view path);

// The recent_documents answer: an array of {id, title, name, app, openedMs} in display order, each with the
// path as the log holds it last (`path`) when asked for. A title that is empty or only white space is
// replaced by the name.
Json recent_documents(bool with_paths = false);

// The starred_documents answer: starred_list's items as recent_documents records with their paths.
Json starred_documents(const DocumentKeys& keys);

}  // namespace hub::recent
