#pragma once
// What start-up needs of a shell backend (the GTK window here; the Edge web view on Windows later): it
// opens the window on the host's page and runs the event loop until the last window closes.

#include "core/result.hpp"
#include "host/host.hpp"

namespace hub {

class Shell {
public:
    virtual ~Shell() = default;
    virtual Result<void> run(Host& host) = 0;
};

}  // namespace hub
