/*
 * Looks up embedded assets by exact path and unpacks them on each call, so get hands out a fresh
 * copy.
 */
#include "assets/asset_set.hpp"

#include <brotli/decode.h>

#include <algorithm>

namespace hub::assets {

namespace {

std::optional<std::string> decompress(const Asset& asset) {
    std::string bytes(asset.size, '\0');
    std::size_t decoded = asset.size;
    const auto status = BrotliDecoderDecompress(asset.compressed.size(), asset.compressed.data(), &decoded,
                                                reinterpret_cast<std::uint8_t*>(bytes.data()));
    // Brotli sets decoded to the bytes it wrote; a result shorter than the recorded size counts as
    // failure.
    if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.size) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<std::string> get(const AssetSet& set, std::string_view path) {
    // The binary search relies on the sorted paths; it stops at the first path not below the
    // wanted one, hence the equality check.
    auto found = std::ranges::lower_bound(set.assets, path, {}, &Asset::path);
    if (found == set.assets.end() || found->path != path) return std::nullopt;
    return decompress(*found);
}

std::span<const std::string_view> inline_hashes(const AssetSet& set, std::string_view path) {
    for (const PageHashes& page : set.page_hashes) {
        if (page.path == path) return page.hashes;
    }
    return {};
}

}  // namespace hub::assets
