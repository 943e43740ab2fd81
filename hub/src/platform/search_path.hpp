#pragma once
// Splitting a PATH-style list of folders, by each system's own rule. Both rules are plain functions so
// every build can test them.

#include <string>
#include <string_view>
#include <vector>

namespace hub::platform {

// Windows: entries separated by ';'; a stretch between double quotes may hold ';' and the quotes are
// dropped; empty entries stay (they name the working directory).
template <class Char>
std::vector<std::basic_string<Char>> split_windows_search_path(std::basic_string_view<Char> list) {
    std::vector<std::basic_string<Char>> entries(1);
    bool quoted = false;
    for (Char c : list) {
        if (c == Char('"')) {
            quoted = !quoted;
        } else if (c == Char(';') && !quoted) {
            entries.emplace_back();
        } else {
            entries.back().push_back(c);
        }
    }
    return entries;
}

// POSIX: entries separated by ':'; empty entries stay and name the working directory.
template <class Char>
std::vector<std::basic_string<Char>> split_posix_search_path(std::basic_string_view<Char> list) {
    std::vector<std::basic_string<Char>> entries(1);
    for (Char c : list) {
        if (c == Char(':')) {
            entries.emplace_back();
        } else {
            entries.back().push_back(c);
        }
    }
    return entries;
}

}  // namespace hub::platform
