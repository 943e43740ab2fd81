#pragma once
// Process start-up: assembles the host and runs the shell until its last window closes.

#include "core/result.hpp"
#include "host/host.hpp"

namespace hub {

struct ShellOptions {
    // Only the test build of the host lets WebDriver drive its window.
    bool allow_automation = false;
};

// Provided by the shell backend this build uses. Returns when the event loop ends.
Result<void> run_shell(Host& host, const ShellOptions& options);

// The whole life of the process; the answer is its exit status.
int run(const ShellOptions& options);

}  // namespace hub
