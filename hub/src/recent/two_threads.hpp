#pragma once
// Sharing the recent list's work between two threads: whether it can help, and running two parts at once.

#include <cstddef>
#include <future>
#include <system_error>

#include "platform/platform.hpp"

namespace hub::recent {

// Whether the machine runs two threads at once. Asked once: the answer costs system calls.
inline bool two_threads_help() {
    static const bool help = platform::hardware_threads() >= 2;
    return help;
}

// Runs `there` on a second thread while `here` runs on this one, and returns when both are done. When no
// thread can be started, both run here, one after the other: the work is the same, only slower. Answers how
// many threads ran them.
template <typename There, typename Here>
std::size_t side_by_side(There&& there, Here&& here) {
    std::future<void> second;
    try {
        second = std::async(std::launch::async, [&there] { there(); });
    } catch (const std::system_error&) {
        there();
        here();
        return 1;
    }
    here();
    second.get();
    return 2;
}

}  // namespace hub::recent
