// The search-path splitters: the POSIX list joins back to itself, and the Windows one keeps every byte
// but the quotes and the separators between them.

#include "platform/search_path.hpp"

#include <string>

#include "fuzz_check.hpp"

using namespace hub::platform;
using hub::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view list = hub::fuzz::as_text(data, size);

    const auto posix = split_posix_search_path<char>(list);
    std::string joined;
    for (std::size_t i = 0; i < posix.size(); ++i) joined += (i == 0 ? "" : ":") + posix[i];
    require(joined == list, "POSIX entries do not join back to the list");

    const auto windows = split_windows_search_path<char>(list);
    std::string kept;
    std::size_t separators = 0;
    bool quoted = false;
    for (const char c : list) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            ++separators;
        } else {
            kept += c;
        }
    }
    std::string entries;
    for (const std::string& entry : windows) entries += entry;
    require(windows.size() == separators + 1, "a Windows list split into another number of entries");
    require(entries == kept, "Windows entries lost or gained bytes");
    return 0;
}
