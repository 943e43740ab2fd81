/*
 * Composes log names and their folder purely as values, without touching the disk.
 */
#include "recent/logs.hpp"

#include "platform/platform.hpp"

namespace hub::recent {

// The slug "hub" would collide with forget_log_name.
std::string log_file_name(std::string_view slug) { return std::string(slug) + ".jsonl"; }

std::optional<std::filesystem::path> recent_folder() {
    auto local = platform::environment_variable("LOCALAPPDATA");
    if (!local) return std::nullopt;
    return std::filesystem::path(*local) / "Ulvanor" / "recent";
}

}  // namespace hub::recent
