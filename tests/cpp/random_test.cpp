// The system's random source, on whichever system runs the tests.
#include "platform/random.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace hub::platform {
namespace {

TEST(FillRandom, FillsEveryByteAfreshEachTime) {
    // Two draws of 64 bytes agree, or a byte is left as it was in all of them, only when the fill is broken.
    std::array<unsigned char, 64> first{};
    std::array<unsigned char, 64> second{};
    std::array<unsigned char, 64> touched{};
    for (int draw = 0; draw < 8; ++draw) {
        std::array<unsigned char, 64>& bytes = draw % 2 == 0 ? first : second;
        const Result<void> filled = fill_random(bytes);
        ASSERT_TRUE(filled.ok()) << filled.error();
        for (std::size_t i = 0; i < bytes.size(); ++i) touched[i] |= bytes[i];
    }
    EXPECT_NE(first, second);
    EXPECT_TRUE(std::ranges::none_of(touched, [](unsigned char byte) { return byte == 0; }));
}

}  // namespace
}  // namespace hub::platform
