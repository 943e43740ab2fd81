#pragma once
// What each path of a list is (one metadata query each, links followed), found with as few system calls as
// the list allows. A folder holding many of the paths is listed once, and a name its listing shows as a
// plain file or folder needs no query of its own. The listing only ever saves queries: a name it does not
// show as such (a link, another spelling on a case-insensitive volume, one that appeared meanwhile) is
// queried as usual. One path of the folder is always queried first, so a folder that can be listed but not
// searched lists nothing. A long list is shared between two threads.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/files.hpp"

namespace hub::recent {

inline bool is_path_separator(char c) {
    return c == '/' || (std::filesystem::path::preferred_separator == '\\' && c == '\\');
}

class PathKinds {
public:
    // The texts must outlive the construction.
    explicit PathKinds(std::span<const std::string_view> paths);

    // What the path at that index is; nothing when it does not exist or cannot be queried.
    std::optional<platform::FileKind> kind(std::size_t i) const { return kinds_[i]; }

    // How many threads shared the checks, for the tests that must know which way they took.
    std::size_t threads() const { return threads_; }

private:
    struct FolderGroup;

    std::vector<FolderGroup> group_by_folder(std::span<const std::string_view> paths);
    void check(std::span<const std::string_view> paths, const std::vector<const FolderGroup*>& groups);
    void query(std::span<const std::string_view> paths, std::size_t i);
    void list_folder(std::span<const std::string_view> paths, const FolderGroup& group);

    std::vector<std::optional<platform::FileKind>> kinds_;
    std::vector<std::size_t> group_members_;
    std::size_t threads_ = 1;
};

}  // namespace hub::recent
