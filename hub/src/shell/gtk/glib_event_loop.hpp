#pragma once
// The bridge's event loop over GLib's default main context, which GTK runs on the main thread.

#include "dispatch/event_loop.hpp"

namespace hub::shell {

class GlibEventLoop final : public dispatch::EventLoop {
public:
    // Thread-safe. The task always runs later from the main loop, even when posted from the main thread,
    // so a reply is never delivered inside the call that produced it.
    void post(std::function<void()> task) override;
};

}  // namespace hub::shell
