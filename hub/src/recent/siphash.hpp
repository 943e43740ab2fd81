#pragma once
// SipHash-1-3 (one compression round, three finalisation rounds) with a 128-bit key of all zeros: a fast,
// well-mixed 64-bit hash that gives the same value for the same bytes on every machine and in every run.

#include <cstdint>
#include <string_view>

namespace hub::recent {

std::uint64_t siphash13(std::string_view bytes);

}  // namespace hub::recent
