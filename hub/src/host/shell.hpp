#pragma once
// What start-up needs of a shell backend (the GTK window here; the Edge web view on Windows later): it
// opens the window on the host's page and runs the event loop until the last window closes. Then it ends
// the process at once with status 0 (platform::end_process_now), without waiting for async tasks still
// running; it returns only when the window could not be opened or run.

#include "core/result.hpp"
#include "host/host.hpp"

namespace hub {

class Shell {
public:
    virtual ~Shell() = default;
    virtual Result<void> run(Host& host) = 0;
};

}  // namespace hub
