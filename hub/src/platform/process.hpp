#pragma once
// Starting another program as an independent process: by path and argument vector, never through a shell.

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace hub::platform {

// Starts `program` with `arguments` (UTF-8 text, each passed as one argument, unchanged) after its own
// name. The new process inherits this one's environment, working folder and standard handles, and no other
// descriptor or handle of ours. Nothing is waited for and nothing is kept: the process outlives the call
// and, if it comes to that, the Hub.
// Answers nothing once the system has started it, or the system's error code (for os_error_message)
// when the system refused: not found, not executable, not a valid program, out of resources.
std::optional<int> start_process(const std::filesystem::path& program, std::span<const std::string> arguments);

}  // namespace hub::platform
