#pragma once
// Building a Windows command line that the program's ordinary argument parsing (the C runtime's rules)
// splits back into exactly the arguments we meant. A plain function, so every build can test it.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace hub::platform {

// One argument by the standard rules: wrapped in double quotes when it holds a space or a tab or is empty;
// an inner double quote escaped with a backslash; the backslashes right before an inner quote or before
// the closing quote doubled. Backslashes anywhere else stand for themselves and stay as they are.
template <class Char>
std::basic_string<Char> quote_windows_argument(std::basic_string_view<Char> argument) {
    bool wrap = argument.empty();
    for (Char c : argument) wrap = wrap || c == Char(' ') || c == Char('\t');
    std::basic_string<Char> quoted;
    if (wrap) quoted.push_back(Char('"'));
    std::size_t backslashes = 0;
    for (Char c : argument) {
        if (c == Char('\\')) {
            ++backslashes;  // how many to write depends on what follows them
            continue;
        }
        // Before an inner quote: the backslashes doubled, then one more that escapes the quote itself.
        quoted.append(c == Char('"') ? backslashes * 2 + 1 : backslashes, Char('\\'));
        quoted.push_back(c);
        backslashes = 0;
    }
    // Trailing backslashes are doubled only when our closing quote follows them.
    quoted.append(wrap ? backslashes * 2 : backslashes, Char('\\'));
    if (wrap) quoted.push_back(Char('"'));
    return quoted;
}

// The program's path in double quotes (a Windows path cannot hold one), then each argument after a space.
template <class Char>
std::basic_string<Char> windows_command_line(std::basic_string_view<Char> program,
                                             std::span<const std::basic_string<Char>> arguments) {
    std::basic_string<Char> line;
    line.push_back(Char('"'));
    line.append(program);
    line.push_back(Char('"'));
    for (const auto& argument : arguments) {
        line.push_back(Char(' '));
        line += quote_windows_argument(std::basic_string_view<Char>(argument));
    }
    return line;
}

}  // namespace hub::platform
