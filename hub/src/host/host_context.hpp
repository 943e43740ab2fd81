#pragma once
// What the host is built from: configuration, package facts, the page's assets and the page's grant.

#include <string_view>

#include "assets/asset_set.hpp"
#include "bridge/capability.hpp"
#include "config/configuration.hpp"
#include "core/result.hpp"

namespace hub {

struct PackageInfo {
    std::string_view display_name;
    std::string_view version;
    std::string_view short_name;
};

struct HostContext {
    const config::Configuration* configuration = nullptr;
    PackageInfo package;
    const assets::AssetSet* assets = nullptr;
    bridge::Capability capability;
};

// Checks that the built-in parts fit together (the start page is among the assets, ...).
Result<HostContext> build_host_context(const config::Configuration& configuration, const assets::AssetSet& assets);

}  // namespace hub
