/*
 * Builds the Hub's configuration once, on first use, and hands out that same object to every
 * caller. The site address from the build settings feeds the identifier, the page's security
 * policy and the updater's endpoint, so changing it changes all three.
 */
#include "config/configuration.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "config/build_settings.hpp"

namespace hub::config {

namespace {

// The configuration holds only a span over this array, which therefore needs static storage. Keep
// the size in step with the list: too large a number compiles and leaves empty names at the end.
constexpr std::array<std::string_view, 7> icons{
    "icons/icon-32x32.png",   "icons/icon-64x64.png", "icons/icon-128x128.png", "icons/icon-256x256.png",
    "icons/icon-512x512.png", "icons/icon.ico",       "icons/icon.icns",
};

// The page has no frames, plug-in objects, base element or forms that go anywhere: the last four directives
// say so, so that nothing injected into it can add a frame of its own origin (which would reach the
// bridge's channel beside the page API), retarget its relative addresses, or send a form away.
std::string policy_for_site(std::string_view site) {
    return "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
           "connect-src 'self' " +
           std::string(bridge_scheme) + " " + std::string(bridge_origin) + " " + std::string(site) +
           "; frame-src 'none'; object-src 'none'; base-uri 'none'; form-action 'none'";
}

Configuration build_configuration() {
    const std::string_view site = build::site;
    // Designated initialisers must follow the order in which the header declares the members.
    return Configuration{
        .site = site,
        .identity = {.product_name = "Ulvanor Hub",
                     .version = build::version,
                     .identifier = identifier_for_site(site),
                     .short_name = "ulvanor-hub"},
        .window = {.label = "main",
                   .page = "index.html",
                   .title = "Ulvanor Hub",
                   .width = 1580,
                   .height = 980,
                   .min_width = 960,
                   .min_height = 640,
                   .resizable = true,
                   .maximizable = true,
                   .minimizable = true,
                   .closable = true,
                   .decorations = true,
                   .visible = true,
                   .focused = true,
                   .handle_dropped_files = true},
        .security = {.content_security_policy = policy_for_site(site)},
        .bundle_icons = icons,
        .updater = {.endpoint = std::string(site) + "/updates/hub/{{target}}/{{arch}}/{{current_version}}",
                    .public_key = build::updater_public_key,
                    .windows_install_mode = "passive"},
    };
}

}  // namespace

std::string identifier_for_site(std::string_view site) {
    std::string_view host = site;
    if (auto scheme = host.find("://"); scheme != std::string_view::npos) host.remove_prefix(scheme + 3);
    // Drops a port or path; when neither is there, the npos end keeps the whole host.
    host = host.substr(0, host.find_first_of(":/"));

    std::vector<std::string_view> labels;
    for (std::size_t start = 0;;) {
        const std::size_t dot = host.find('.', start);
        // For the last label dot is npos, and the huge count that results makes substr take all
        // that is left.
        labels.push_back(host.substr(start, dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    std::string identifier;
    for (auto label = labels.rbegin(); label != labels.rend(); ++label) {
        identifier.append(*label).push_back('.');
    }
    identifier += "hub";
    // The unsigned char parameter matters, as tolower is undefined for negative char values.
    std::ranges::transform(identifier, identifier.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return identifier;
}

const Configuration& configuration() {
    // Initialisation of a local static is thread-safe, and the reference stays good until the
    // program exits.
    static const Configuration built = build_configuration();
    return built;
}

}  // namespace hub::config
