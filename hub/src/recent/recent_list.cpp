// The rules of the recent list; the two its reading applies to each line are in recent_rules.hpp. How the
// history is read fast is history_reader's; how the paths are checked with few system calls is path_checks'.
#include "recent/recent_list.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "apps/catalogue.hpp"
#include "apps/discovery.hpp"
#include "apps/document_path.hpp"
#include "platform/files.hpp"
#include "recent/history_reader.hpp"
#include "recent/logs.hpp"
#include "recent/path_checks.hpp"
#include "recent/recent_rules.hpp"
#include "recent/siphash.hpp"
#include "text/utf8.hpp"

namespace hub::recent {

namespace {

// The text after the last separator, trailing separators ignored; nothing for a root or a path ending
// in "..".
std::optional<std::string_view> last_component(std::string_view path) {
    while (!path.empty() && is_path_separator(path.back())) path.remove_suffix(1);
    std::size_t start = path.size();
    while (start > 0 && !is_path_separator(path[start - 1])) --start;
    const std::string_view last = path.substr(start);
    // On Windows a drive ("C:", also after "\\?\") is where the path starts, not a name in it.
    const bool drive = std::filesystem::path::preferred_separator == '\\' && last.find(':') != std::string_view::npos;
    if (last.empty() || last == ".." || drive) return std::nullopt;
    return last;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::optional<std::string_view> extension_of(std::string_view path) {
    const auto name = last_component(path);
    if (!name) return std::nullopt;
    const std::size_t dot = name->rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return name->substr(dot + 1);
}

bool has_accepted_extension(const apps::CatalogueEntry& app, std::string_view path) {
    const auto extension = extension_of(path);
    if (!extension) return false;
    return std::ranges::any_of(
        app.extensions, [&](std::string_view accepted) { return equals_ignoring_ascii_case(accepted, *extension); });
}

// The type check with the one metadata query that qualification has already made.
bool document_type_ok_for(const apps::CatalogueEntry& app, std::string_view path, platform::FileKind kind) {
    if (!has_accepted_extension(app, path)) return false;
    return app.documents != apps::DocumentForm::folder || kind == platform::FileKind::Folder;
}

// Whether each application is installed, looked up at most once per list.
class InstalledApps {
public:
    bool installed(std::size_t log) {
        if (!known_[log]) known_[log] = apps::find_executable(*apps::recent_log_order[log]).has_value();
        return *known_[log];
    }

private:
    std::array<std::optional<bool>, apps::recent_log_order.size()> known_{};
};

// A document the history holds, with its order copied so that sorting a long list reads no memory besides
// the list.
struct ListedCandidate {
    std::string_view path;
    const Candidate* candidate;
    Opening opening;
};

// The documents not hidden by a forget, newest first. A forget hides every opening up to its instant, that
// instant included.
std::vector<ListedCandidate> visible_newest_first(const History& history) {
    std::vector<ListedCandidate> visible;
    visible.reserve(history.documents().size());
    for (const auto& [path, candidate] : history.documents()) {
        const Instant* forgotten = history.forgotten(path);
        if (forgotten == nullptr || candidate.opening.opened > *forgotten) {
            visible.push_back({path, &candidate, candidate.opening});
        }
    }
    std::sort(visible.begin(), visible.end(),
              [](const ListedCandidate& a, const ListedCandidate& b) { return supersedes(a.opening, b.opening); });
    return visible;
}

RecentItem item_of(const ListedCandidate& listed) {
    return RecentItem{.app = std::string(apps::recent_log_order[listed.candidate->log]->slug),
                      .title = std::string(listed.candidate->title),
                      .path = std::string(listed.path),
                      .opened_ms = listed.opening.opened.milliseconds_since_epoch(),
                      .opened = listed.opening.opened};
}

// The documents that still exist, whose application is installed and whose name still has a type that
// application opens, in list order; every one is checked, only the first `limit` are kept.
std::vector<RecentItem> qualified_items(std::vector<ListedCandidate> visible, std::size_t limit) {
    // The checks go in order: a document of an application that is not installed is left out before its path
    // is looked at. (Every log belongs to a catalogue application, and a line's opening time was checked when
    // it was read.) A path that is not absolute, or holds a NUL, is never looked at: the system would read it
    // as another file than its text names.
    InstalledApps installed;
    std::erase_if(visible, [&](const ListedCandidate& listed) {
        return !apps::is_document_path(listed.path) || !installed.installed(listed.candidate->log);
    });
    std::vector<std::string_view> paths;
    paths.reserve(visible.size());
    for (const ListedCandidate& listed : visible) paths.push_back(listed.path);
    const PathKinds kinds(paths);
    std::vector<RecentItem> items;
    for (std::size_t i = 0; i < visible.size(); ++i) {
        const auto kind = kinds.kind(i);
        const apps::CatalogueEntry& app = *apps::recent_log_order[visible[i].candidate->log];
        if (!kind || !document_type_ok_for(app, visible[i].path, *kind)) continue;
        if (items.size() < limit) items.push_back(item_of(visible[i]));
    }
    return items;
}

// Every qualifying document, newest first: the recent list before its limit.
std::vector<RecentItem> qualified_list(std::size_t limit) {
    const auto folder = recent_folder();
    if (!folder) return {};
    const History history(*folder);
    return qualified_items(visible_newest_first(history), limit);
}

// The newest item of each key in `keys`, in list order.
std::vector<RecentItem> newest_per_key(std::vector<RecentItem> items, const DocumentKeys& keys) {
    DocumentKeys seen;
    std::vector<RecentItem> newest;
    for (RecentItem& item : items) {
        std::string key = document_key(item);
        if (keys.contains(key) && seen.insert(std::move(key)).second) newest.push_back(std::move(item));
    }
    return newest;
}

Json document_record(const RecentItem& item, bool with_path) {
    std::string name = document_name(item.path);
    Json document = Json::object();
    document["id"] = document_id(item.app, item.path);
    document["title"] = text::is_blank(item.title) ? name : item.title;
    document["name"] = std::move(name);
    document["app"] = item.app;
    document["openedMs"] = item.opened_ms;
    if (with_path) document["path"] = item.path;
    return document;
}

}  // namespace

std::vector<RecentItem> recent_list() { return qualified_list(recent_limit); }

std::vector<RecentItem> starred_list(const DocumentKeys& keys) {
    if (keys.empty()) return {};
    return newest_per_key(qualified_list(std::numeric_limits<std::size_t>::max()), keys);
}

std::optional<RecentItem> find_recent(std::string_view id, std::optional<std::string_view> starred_key) {
    std::vector<RecentItem> items =
        qualified_list(starred_key ? std::numeric_limits<std::size_t>::max() : recent_limit);
    const auto listed = std::min(items.size(), recent_limit);
    for (std::size_t i = 0; i < listed; ++i) {
        if (document_id(items[i].app, items[i].path) == id) return std::move(items[i]);
    }
    if (!starred_key) return std::nullopt;
    // Beyond the listed ones, only the document its star keeps in the Starred view.
    for (RecentItem& item : items) {
        if (document_key(item) != *starred_key) continue;
        if (document_id(item.app, item.path) == id) return std::move(item);
        break;
    }
    return std::nullopt;
}

std::string document_key(const RecentItem& item) { return item.app + ":" + document_name(item.path); }

std::string document_id(std::string_view slug, std::string_view path) {
    std::string bytes;
    bytes.reserve(slug.size() + 1 + path.size());
    bytes.append(slug).push_back('\xFF');
    bytes.append(path);
    const std::uint64_t hash = siphash13(bytes);
    static constexpr char digits[] = "0123456789abcdef";
    std::string id(17, 'r');
    for (int i = 0; i < 16; ++i) id[static_cast<std::size_t>(16 - i)] = digits[(hash >> (4 * i)) & 0xF];
    return id;
}

bool document_type_ok(std::string_view slug, std::string_view path) {
    const apps::CatalogueEntry* app = apps::find_app(slug);
    if (app == nullptr || !has_accepted_extension(*app, path)) return false;
    if (app->documents != apps::DocumentForm::folder) return true;
    return platform::file_kind(platform::path_from_utf8(path)) == platform::FileKind::Folder;
}

std::string document_name(std::string_view path) { return std::string(last_component(path).value_or(path)); }

Json recent_documents(bool with_paths) {
    Json documents = Json::array();
    for (const RecentItem& item : recent_list()) documents.push_back(document_record(item, with_paths));
    return documents;
}

Json starred_documents(const DocumentKeys& keys) {
    Json documents = Json::array();
    for (const RecentItem& item : starred_list(keys)) documents.push_back(document_record(item, true));
    return documents;
}

}  // namespace hub::recent
