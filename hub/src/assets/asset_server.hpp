#pragma once
// How the shell answers a request for the page's own origin.

#include <span>
#include <string>
#include <string_view>

#include "assets/asset_set.hpp"
#include "core/result.hpp"

namespace hub::assets {

struct Response {
    std::string path;          // the asset that answered
    std::string content_type;  // with charset for text
    std::string body;
    std::string content_security_policy;  // set for HTML only
};

struct PolicyParts {
    std::string_view base_policy;         // the configured policy
    std::span<const std::string> nonces;  // the shell's injected scripts, "'nonce-...'" form
};

// Percent-decodes, drops one trailing "/", falls back to ".html", "/index.html", then the page itself;
// fails with "asset not found: <path>" only when even the page is missing.
Result<Response> serve(const AssetSet& set, std::string_view request_path, const PolicyParts& policy);

// The policy with the script hashes, the page's own hashes and the nonces appended to script-src.
std::string complete_policy(std::string_view base_policy, std::span<const std::string_view> script_hashes,
                            std::span<const std::string_view> page_hashes, std::span<const std::string> nonces);

std::string content_type_for(std::string_view path, std::string_view bytes);

// "%2F" -> "/"; invalid escapes stay as they are; invalid UTF-8 becomes U+FFFD.
std::string percent_decode(std::string_view text);

}  // namespace hub::assets
