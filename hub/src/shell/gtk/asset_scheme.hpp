#pragma once
// The "ulvanor" URI scheme: the page's embedded files at ulvanor://localhost/..., each HTML response with
// its completed content-security policy.

#include <webkit2/webkit2.h>

#include <cstddef>
#include <string_view>

#include "assets/asset_set.hpp"

namespace hub::shell {

struct AssetSchemeSource {
    const assets::AssetSet* assets = nullptr;
    std::string_view base_policy;      // the configured policy, completed per response
    std::size_t injected_scripts = 0;  // one fresh nonce each per HTML response
};

// Registers the scheme on `context` and marks it secure and CORS-enabled. Not local: WebKit refuses
// `fetch` of a local scheme's files, and the page fetches its own.
void register_asset_scheme(WebKitWebContext* context, const AssetSchemeSource& source);

}  // namespace hub::shell
