/*
 * Builds and tests page URIs against one prefix, whose final slash ends the host name.
 */
#include "shell/gtk/embedded_origin.hpp"

namespace hub::shell {

namespace {
constexpr std::string_view origin_prefix = "ulvanor://localhost/";
}

std::string embedded_uri(std::string_view path) {
    // Only one leading slash goes: "/index.html" and "index.html" give the same URI.
    if (path.starts_with('/')) path.remove_prefix(1);
    return std::string(origin_prefix) + std::string(path);
}

bool is_embedded_uri(const char* uri) { return uri != nullptr && std::string_view(uri).starts_with(origin_prefix); }

}  // namespace hub::shell
