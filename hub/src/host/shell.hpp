#pragma once
// What start-up needs of a shell backend (the GTK window here; the Edge web view on Windows later): it
// opens the window on the host's page and runs the event loop until the last window closes. Then it ends
// the process at once with status 0 (platform::end_process_now), without waiting for async tasks still
// running; it returns only when the window could not be opened or run.

#include <optional>

#include "about/about_info.hpp"
#include "core/result.hpp"
#include "host/host.hpp"

namespace hub {

class Shell {
public:
    virtual ~Shell() = default;
    // The web-view library the window will show the page in, as About names it.
    virtual std::optional<about::WebView> web_view() const = 0;
    // The window is framed for host.context.caption_frame; calls go through a ReadyDispatcher over
    // host.commands.
    virtual Result<void> run(Host& host) = 0;
};

}  // namespace hub
