#include "recent/path_checks.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "recent/path_table.hpp"
#include "recent/two_threads.hpp"

namespace hub::recent {

namespace {

// Below this many paths in one folder, querying each costs less than listing the folder.
constexpr std::size_t folder_listing_threshold = 8;
// Opening a folder (and the size query the C library makes of it), reading it twice and closing it, and
// the query that proves it can be searched.
constexpr std::size_t calls_per_listing = 6;
// Below this many paths a second thread costs more than it saves.
constexpr std::size_t parallel_checking_threshold = 256;

// The path's folder with its final separator, when the path ends in a plain name.
std::optional<std::string_view> folder_of(std::string_view path) {
    std::size_t separator = path.size();
    while (separator > 0 && !is_path_separator(path[separator - 1])) --separator;
    const std::string_view name = path.substr(separator);
    if (separator == 0 || name.empty() || name == "." || name == "..") return std::nullopt;
    return path.substr(0, separator);
}

}  // namespace

// The paths of one folder (indices into the list, in list order), viewing group_members_.
struct PathKinds::FolderGroup {
    std::string_view folder;
    std::span<const std::size_t> members;
};

PathKinds::PathKinds(std::span<const std::string_view> paths) : kinds_(paths.size()) {
    const std::vector<FolderGroup> groups = group_by_folder(paths);
    // Nearly all the time goes to system calls, so a long list is shared between two threads: each folder
    // goes to the share with fewer calls so far. Each path is one share's alone.
    std::array<std::vector<const FolderGroup*>, 2> shares;
    std::array<std::size_t, 2> calls{};
    for (const FolderGroup& group : groups) {
        const std::size_t share = calls[0] <= calls[1] ? 0 : 1;
        shares[share].push_back(&group);
        calls[share] += group.members.size() < folder_listing_threshold ? group.members.size() : calls_per_listing;
    }
    if (paths.size() < parallel_checking_threshold || !two_threads_help()) {
        check(paths, shares[0]);
        check(paths, shares[1]);
        return;
    }
    threads_ = side_by_side([&] { check(paths, shares[1]); }, [&] { check(paths, shares[0]); });
}

// The folders in the order they first appear, each with its paths. A path without a folder (a root, a name
// ending in "." or "..") is queried at once.
std::vector<PathKinds::FolderGroup> PathKinds::group_by_folder(std::span<const std::string_view> paths) {
    constexpr std::uint32_t no_folder = std::numeric_limits<std::uint32_t>::max();
    PathTable<std::uint32_t> numbers;
    std::vector<std::string_view> folders;
    std::vector<std::uint32_t> folder_numbers(paths.size(), no_folder);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto folder = folder_of(paths[i]);
        if (!folder) {
            query(paths, i);
            continue;
        }
        // The folder texts are parts of the paths, which outlive this table.
        auto [number, added] = numbers.find_or_add(*folder, [](std::string_view text) { return text; });
        if (added) {
            number = static_cast<std::uint32_t>(folders.size());
            folders.push_back(*folder);
        }
        folder_numbers[i] = number;
    }
    // Each folder's members together in one array: count, then place.
    std::vector<std::size_t> starts(folders.size() + 1, 0);
    for (const std::uint32_t number : folder_numbers) {
        if (number != no_folder) ++starts[number + 1];
    }
    for (std::size_t f = 0; f < folders.size(); ++f) starts[f + 1] += starts[f];
    group_members_.resize(starts.back());
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (folder_numbers[i] != no_folder) group_members_[next[folder_numbers[i]]++] = i;
    }
    std::vector<FolderGroup> groups;
    groups.reserve(folders.size());
    for (std::size_t f = 0; f < folders.size(); ++f) {
        groups.push_back(
            {folders[f], std::span<const std::size_t>(group_members_).subspan(starts[f], starts[f + 1] - starts[f])});
    }
    return groups;
}

void PathKinds::check(std::span<const std::string_view> paths, const std::vector<const FolderGroup*>& groups) {
    for (const FolderGroup* group : groups) {
        if (group->members.size() < folder_listing_threshold) {
            for (std::size_t i : group->members) query(paths, i);
        } else {
            list_folder(paths, *group);
        }
    }
}

void PathKinds::query(std::span<const std::string_view> paths, std::size_t i) {
    const auto kind = platform::file_kind(platform::path_from_utf8(paths[i]));
    kinds_[i] = kind ? std::optional(*kind) : std::nullopt;
}

void PathKinds::list_folder(std::span<const std::string_view> paths, const FolderGroup& group) {
    auto member = group.members.begin();
    for (; member != group.members.end(); ++member) {
        query(paths, *member);
        if (kinds_[*member]) break;
    }
    if (member == group.members.end()) return;
    // The other members by name, sorted for lookup; a member's index becomes `done` once it is known.
    constexpr std::size_t done = std::numeric_limits<std::size_t>::max();
    std::vector<std::pair<std::string_view, std::size_t>> wanted;
    for (++member; member != group.members.end(); ++member) {
        wanted.emplace_back(paths[*member].substr(group.folder.size()), *member);
    }
    std::sort(wanted.begin(), wanted.end());
    std::size_t left = wanted.size();
    if (left == 0) return;
    // A folder that cannot be listed leaves its members to the queries below.
    (void)platform::visit_folder(platform::path_from_utf8(group.folder), [&](std::string_view name,
                                                                             platform::ListedKind kind) {
        const auto found = std::lower_bound(wanted.begin(), wanted.end(), name,
                                            [](const auto& entry, std::string_view key) { return entry.first < key; });
        if (found == wanted.end() || found->first != name || found->second == done) return true;
        if (kind) {
            kinds_[found->second] = kind;
        } else {
            query(paths, found->second);
        }
        found->second = done;
        return --left > 0;
    });
    for (const auto& [name, i] : wanted) {
        if (i != done) query(paths, i);
    }
}

}  // namespace hub::recent
