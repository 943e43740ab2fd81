#pragma once
// The little the Hub needs from the operating system. One implementation per system, chosen by CMake
// (platform/posix, platform/win32); shared code never tests which system it runs on, and makes no system
// call of its own: what it needs of the system is declared in the headers of this folder.
//
// How every function of this folder answers: one that can fail answers Result<T> (Result<void> when
// success says nothing more), whose error is the system's text "<message> (os error N)" when a system call
// refused; std::optional never stands for a failure, only for an answer that may normally be missing (an
// unset variable, a kind the folder listing does not tell).

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace hub::platform {

// Text as the system hands it over: bytes on POSIX, UTF-16 on Windows.
using OsString = std::filesystem::path::string_type;

// The variable's value as the system holds it, untrimmed; nothing when it is not set.
std::optional<OsString> environment_variable(std::string_view name);

// The folders of a PATH-style value, split by this system's rule.
std::vector<OsString> split_search_path(const OsString& list);

// `file_name` joined to each folder of PATH, in order; an empty entry leaves the bare name, which names a
// file in the working folder. Empty when PATH is not set.
inline std::vector<std::filesystem::path> search_path_candidates(const std::filesystem::path& file_name) {
    std::vector<std::filesystem::path> candidates;
    if (auto list = environment_variable("PATH")) {
        for (const OsString& folder : split_search_path(*list))
            candidates.push_back(std::filesystem::path(folder) / file_name);
    }
    return candidates;
}

// An executable's file name from its stem ("ulvanorivra" -> "ulvanorivra.exe" on Windows).
std::filesystem::path executable_file_name(std::string_view stem);

// The per-user folder for local application data (LOCALAPPDATA, or its nearest equivalent); nothing when
// the environment names none.
std::optional<std::filesystem::path> local_app_data();

// Runs `task` on a new thread with the given stack size and waits for it. Fails when no such thread could
// be created.
Result<void> run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& task);

// How many threads the machine runs at once; at least 1.
unsigned hardware_threads();

// Ends the process now with `status`: the standard streams are flushed, and nothing else is waited for
// (other threads end with the process, mid-task) or torn down (no destructor runs).
[[noreturn]] void end_process_now(int status);

}  // namespace hub::platform
