// The asset path lookup over the page this build packs: every request path gets an answer, and the answer
// is one of the page's own files.

#include <string>

#include "assets/asset_server.hpp"
#include "assets/asset_set.hpp"
#include "fuzz_check.hpp"

using namespace hub::assets;
using hub::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view path = hub::fuzz::as_text(data, size);
    const AssetSet& set = embedded_assets();
    const std::string nonces[] = {"'nonce-abc'"};
    const auto response = serve(set, path, PolicyParts{.base_policy = "default-src 'self'", .nonces = nonces});
    require(response.ok(), "a request path got no answer although the page is there");
    const auto bytes = get(set, response->path);
    require(bytes.has_value() && *bytes == response->body, "the answer is not the asset it names");
    require(!response->content_type.empty(), "an answer without a content type");
    require(response->path.ends_with(".html") == !response->content_security_policy.empty(),
            "a policy on other than a page, or a page without one");
    (void)inline_hashes(set, path);
    (void)content_type_for(path, response->body);
    return 0;
}
