#pragma once
// The GTK + WebKitGTK shell backend: one window whose whole interface is the embedded page.

#include <optional>
#include <string_view>

#include "host/shell.hpp"

namespace hub::shell {

struct GtkShellOptions {
    // Only the test build of the host lets WebDriver drive its window.
    bool allow_automation = false;
    // Only the start-up benchmark's build of the host: a script injected at document start after the page
    // API, with the page's console written out by the web process, through which it reports its marks.
    std::string_view startup_probe;
};

class GtkShell final : public Shell {
public:
    explicit GtkShell(GtkShellOptions options) : options_(options) {}

    std::optional<about::WebView> web_view() const override;
    // Returns when the event loop ends.
    Result<void> run(Host& host) override;

private:
    GtkShellOptions options_;
};

}  // namespace hub::shell
