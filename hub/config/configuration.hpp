#pragma once
// Everything the Hub is configured with; fixed when the program is built, never read at run time.

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace hub::config {

struct Identity {
    std::string_view product_name;
    std::string_view version;
    std::string identifier;  // reverse-domain, derived from the suite's web site
    std::string_view short_name;
};

struct WindowEntry {
    std::string_view label;  // the shell commands the command table grants are for this window only
    std::string_view page;
    std::string_view title;
    int width;  // inner size, logical pixels
    int height;
    int min_width;
    int min_height;
    bool resizable, maximizable, minimizable, closable;
    bool decorations;
    bool visible, focused;
    bool handle_dropped_files;  // dropped files go to the shell's drop handling, which ignores them
};

struct Security {
    // The policy before the shell completes its script-src with hashes and nonces.
    std::string content_security_policy;
};

struct UpdaterSettings {
    std::string endpoint;         // "{{target}}", "{{arch}}" and "{{current_version}}" are filled in by the updater
    std::string_view public_key;  // base64 of a minisign public key file
    std::string_view windows_install_mode;
};

struct Configuration {
    std::string_view site;  // the suite's web site: https origin, no path
    Identity identity;
    WindowEntry window;
    Security security;
    std::span<const std::string_view> bundle_icons;
    UpdaterSettings updater;
};

// "https://ulvanor.example" -> "example.ulvanor.hub"
std::string identifier_for_site(std::string_view site);

// The bridge's scheme and local origin, named in the policy's connect-src.
inline constexpr std::string_view bridge_scheme = "ulvanor-ipc:";
inline constexpr std::string_view bridge_origin = "ulvanor-ipc://localhost";

const Configuration& configuration();

}  // namespace hub::config
