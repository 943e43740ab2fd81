#include <cerrno>
#include <optional>
#include <string>

#include "platform/files.hpp"
#include "platform/os_error.hpp"
#include "platform/platform.hpp"
#include "platform/process.hpp"
#include "platform/url_handler.hpp"

namespace hub::platform {

namespace {

// posix_spawn does not search PATH when it is given a path, so look xdg-open up the way a shell would.
std::optional<std::filesystem::path> find_on_path(std::string_view name) {
    for (const std::filesystem::path& candidate : search_path_candidates(std::filesystem::path(name))) {
        if (file_kind(candidate) == FileKind::File) return candidate;
    }
    return std::nullopt;
}

}  // namespace

Result<void> start_url_handler(std::string_view address) {
    const auto handler = find_on_path("xdg-open");
    if (!handler) return os_failure(ENOENT);
    const std::string arguments[] = {std::string(address)};
    return start_process(*handler, arguments);
}

}  // namespace hub::platform
