#include "recent/siphash.hpp"

#include <bit>

namespace hub::recent {

namespace {

struct SipState {
    // The initialisation constants ("somepseudorandomlygeneratedbytes") xor the zero key.
    std::uint64_t v0 = 0x736f6d6570736575ULL;
    std::uint64_t v1 = 0x646f72616e646f6dULL;
    std::uint64_t v2 = 0x6c7967656e657261ULL;
    std::uint64_t v3 = 0x7465646279746573ULL;

    void round() {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    }

    void compress(std::uint64_t word) {
        v3 ^= word;
        round();
        v0 ^= word;
    }

    std::uint64_t finish() {
        v2 ^= 0xff;
        round();
        round();
        round();
        return v0 ^ v1 ^ v2 ^ v3;
    }
};

// Up to eight bytes as a little-endian word, whatever the machine's own byte order.
std::uint64_t little_endian_word(std::string_view bytes) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    }
    return word;
}

}  // namespace

std::uint64_t siphash13(std::string_view bytes) {
    SipState state;
    const std::size_t whole_words = bytes.size() / 8 * 8;
    for (std::size_t at = 0; at < whole_words; at += 8) state.compress(little_endian_word(bytes.substr(at, 8)));
    // The last word carries the remaining bytes and, in its top byte, the length modulo 256.
    const std::uint64_t last = little_endian_word(bytes.substr(whole_words)) | (std::uint64_t{bytes.size()} << 56);
    state.compress(last);
    return state.finish();
}

}  // namespace hub::recent
