// The test build of the Hub: the same program, except that WebDriver may drive its window.

#include "assets/asset_set.hpp"
#include "host/startup.hpp"
#include "shell/gtk/gtk_shell.hpp"

int main() {
    hub::shell::GtkShell shell({.allow_automation = true, .startup_probe = {}});
    return hub::run(shell, hub::assets::embedded_assets());
}
