#pragma once
// A fast reader for the shape nearly every log line has: one object (or array) of plain strings, perhaps
// with a few small extra members. It answers only when it is sure: a line it takes is valid JSON whose
// required members are each present once as a string, and the texts it gives are exactly what a full JSON
// parser would give. Anything else (escapes, control characters, exponents, long numbers, deep nesting,
// very long lines, duplicates, missing or mistyped members, damage of any kind) it declines, and the caller
// asks the full parser.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace hub::recent {

// How many bytes past a line's end the scanner may read (without using them).
inline constexpr std::size_t scanner_overread = 64;

// The names of the members a line must hold, prepared for quick comparison: each name's bytes as one
// number, as they lie in memory. Each name is one to eight bytes long.
template <std::size_t N>
class MemberNames {
public:
    constexpr explicit MemberNames(const std::array<std::string_view, N>& names) : names_(names) {
        for (std::size_t i = 0; i < N; ++i) {
            lengths_[i] = names[i].size();
            for (std::size_t at = 0; at < names[i].size(); ++at) {
                const auto byte = static_cast<std::uint64_t>(static_cast<unsigned char>(names[i][at]));
                words_[i] |= std::endian::native == std::endian::little ? byte << (8 * at) : byte << (56 - 8 * at);
            }
        }
    }

    constexpr const std::array<std::string_view, N>& names() const { return names_; }

    // Which name the key is (its index), or N when none. The key must be followed by 8 readable bytes.
    std::size_t find(std::string_view key) const {
        if (key.size() > 8) return N;
        const std::uint64_t word = load_prefix(key);
        for (std::size_t i = 0; i < N; ++i) {
            if (key.size() == lengths_[i] && word == words_[i]) return i;
        }
        return N;
    }

private:
    static std::uint64_t load_prefix(std::string_view key) {
        std::uint64_t word = 0;
        __builtin_memcpy(&word, key.data(), 8);
        if (key.size() == 8) return word;
        const std::uint64_t kept = (std::uint64_t{1} << (8 * key.size())) - 1;
        return std::endian::native == std::endian::little ? word & kept
                                                          : word & ~(~std::uint64_t{0} >> (8 * key.size()));
    }

    std::array<std::string_view, N> names_;
    std::array<std::size_t, N> lengths_{};
    std::array<std::uint64_t, N> words_{};
};

// The texts of the named members, in the order of the names, or nothing when the line is declined. The line
// must be valid UTF-8 and followed by scanner_overread readable bytes.
std::optional<std::array<std::string_view, 4>> scan_members(std::string_view line, const MemberNames<4>& names);
std::optional<std::array<std::string_view, 2>> scan_members(std::string_view line, const MemberNames<2>& names);

}  // namespace hub::recent
