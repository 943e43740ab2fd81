#pragma once
// What the host is built from: configuration, package facts, the page's assets, the page's grant, and the
// window's caption frame.

#include <string_view>

#include "assets/asset_set.hpp"
#include "config/configuration.hpp"
#include "core/result.hpp"
#include "dispatch/capability.hpp"
#include "frame/caption_preference.hpp"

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
    dispatch::Capability capability;
    // Whose caption the window shows, fixed for the life of the window (start-up reads the stored choice).
    frame::CaptionFrame caption_frame = frame::CaptionFrame::Integrated;
};

// Checks that the built-in parts fit together (the start page is among the assets, ...).
Result<HostContext> build_host_context(const config::Configuration& configuration, const assets::AssetSet& assets);

}  // namespace hub
