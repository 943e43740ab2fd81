// The Hub as the start-up benchmark runs it: the same program, with the benchmark's probe in its page
// (startup_probe.js, built in) and the page's console written out by
// the web process.

#include <span>

#include "assets/asset_set.hpp"
#include "host/startup.hpp"
#include "shell/gtk/gtk_shell.hpp"

namespace hub::shell {
// startup_probe.js; generated from it at build time.
std::span<const std::span<const unsigned char>> startup_probe_files();
}  // namespace hub::shell

int main() {
    const std::span<const unsigned char> probe = hub::shell::startup_probe_files().front();
    hub::shell::GtkShell shell({.startup_probe = {reinterpret_cast<const char*>(probe.data()), probe.size()}});
    return hub::run(shell, hub::assets::embedded_assets());
}
