// Windows command-line quoting as a round trip: a command line built from arguments splits back, by the C
// runtime's rules, into the same program and arguments.

#include "platform/windows_command_line.hpp"

#include <string>
#include <vector>

#include "fuzz_check.hpp"

using namespace hub::platform;
using hub::fuzz::require;

namespace {

// The C runtime's reading of a command line (what the program's main gets): the program name up to the
// closing quote or the first space or tab, then arguments separated by spaces and tabs, where 2n
// backslashes before a quote give n and the quote opens or closes a quoted stretch, 2n+1 give n and a
// literal quote, "" inside a quoted stretch is a literal quote, and other backslashes stand for themselves.
std::vector<std::string> split_command_line(std::string_view line) {
    std::vector<std::string> argv;
    std::size_t at = 0;
    std::string program;
    if (at < line.size() && line[at] == '"') {
        for (++at; at < line.size() && line[at] != '"'; ++at) program += line[at];
        if (at < line.size()) ++at;
    } else {
        for (; at < line.size() && line[at] != ' ' && line[at] != '\t'; ++at) program += line[at];
    }
    argv.push_back(program);
    for (;;) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        if (at == line.size()) break;
        std::string argument;
        bool quoted = false;
        while (at < line.size() && (quoted || (line[at] != ' ' && line[at] != '\t'))) {
            std::size_t backslashes = 0;
            while (at < line.size() && line[at] == '\\') ++backslashes, ++at;
            if (at < line.size() && line[at] == '"') {
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    argument += '"';
                } else if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
                    argument += '"';
                    ++at;
                } else {
                    quoted = !quoted;
                }
                ++at;
            } else {
                argument.append(backslashes, '\\');
                if (at < line.size() && (quoted || (line[at] != ' ' && line[at] != '\t'))) argument += line[at++];
            }
        }
        argv.push_back(std::move(argument));
    }
    return argv;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Arguments separated by byte 0xFF; a command line holds no NUL.
    std::string_view rest = hub::fuzz::as_text(data, size);
    if (rest.find('\0') != std::string_view::npos) return 0;
    std::vector<std::string> arguments;
    for (;;) {
        const std::size_t cut = rest.find('\xFF');
        arguments.emplace_back(rest.substr(0, cut));
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    const std::string program = R"(C:\Program Files\Ulvanor\ulvanorivra.exe)";
    const std::string line = windows_command_line<char>(program, arguments);
    std::vector<std::string> expected{program};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    require(split_command_line(line) == expected, "a command line splits into other arguments");
    // Quoting alone: one argument reads back as itself.
    const std::string one = quote_windows_argument<char>(arguments.front());
    require(split_command_line("p " + one) == std::vector<std::string>{"p", arguments.front()},
            "a quoted argument reads back otherwise");
    return 0;
}
