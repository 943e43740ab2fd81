/*
 * Decides from the text alone, without touching the disk, whether a path is absolute under the
 * given rules and free of NUL.
 */
#include "apps/document_path.hpp"

namespace hub::apps {

namespace {

// A backslash is an ordinary name character on POSIX, so it separates only under the Windows
// rules.
bool is_separator(char c, PathRules rules) { return c == '/' || (rules == PathRules::windows && c == '\\'); }

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool is_absolute(std::string_view path, PathRules rules) {
    if (rules == PathRules::posix) return path.starts_with('/');
    // "C:/" passes, while "C:a" fails on its third character and "C:" on its length.
    const bool drive = path.size() >= 3 && is_ascii_letter(path[0]) && path[1] == ':' && is_separator(path[2], rules);
    const bool two_separators = path.size() >= 2 && is_separator(path[0], rules) && is_separator(path[1], rules);
    return drive || two_separators;
}

}  // namespace

bool is_document_path(std::string_view path, PathRules rules) {
    return is_absolute(path, rules) && path.find('\0') == std::string_view::npos;
}

}  // namespace hub::apps
