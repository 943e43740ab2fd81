#pragma once
// The page's files, compiled into the program by the asset packer.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hub::assets {

struct Asset {
    std::string_view path;                     // "/shell/titlebar.js": relative to src/, leading "/"
    std::span<const std::uint8_t> compressed;  // Brotli
    std::size_t size;                          // bytes once decompressed
};

// Hashes of the inline scripts and styles one HTML asset carries, for its policy.
struct PageHashes {
    std::string_view path;
    std::span<const std::string_view> hashes;
};

struct AssetSet {
    std::span<const Asset> assets;                    // sorted by path
    std::span<const std::string_view> script_hashes;  // "'sha256-<base64>'" of every script asset
    std::span<const PageHashes> page_hashes;
};

// The asset's bytes, decompressed; nothing when no asset has that exact path.
std::optional<std::string> get(const AssetSet& set, std::string_view path);

// The inline hashes of one HTML asset (empty when it has none).
std::span<const std::string_view> inline_hashes(const AssetSet& set, std::string_view path);

// The asset set compiled into this program.
const AssetSet& embedded_assets();

}  // namespace hub::assets
