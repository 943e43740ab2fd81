#pragma once
// Which path texts may be handed to the system as a document: only ones that name the same file whoever
// reads them. A relative path would be looked up from the Hub's working folder and one starting with "-"
// would reach an application as an option; the system reads a path only up to a NUL character, so a text
// holding one would be checked as one name and opened as another.

#include <filesystem>
#include <string_view>

namespace hub::apps {

enum class PathRules { posix, windows };

inline constexpr PathRules this_system_rules =
    std::filesystem::path::preferred_separator == '\\' ? PathRules::windows : PathRules::posix;

// Absolute and free of NUL characters. Absolute is a path from the root ("/...") on POSIX; on Windows a
// drive letter, ":" and a separator ("C:\...", "C:/..."), or two separators (a share "\\server\share\...",
// and the "\\?\" and "\\.\" forms). "C:name" and "\name" depend on the current drive and folder and are not.
bool is_document_path(std::string_view path, PathRules rules = this_system_rules);

}  // namespace hub::apps
