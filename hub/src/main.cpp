// Ulvanor Hub. Command-line arguments have no meaning to the program.

#include "assets/asset_set.hpp"
#include "host/startup.hpp"
#include "shell/gtk/gtk_shell.hpp"

int main() {
    hub::shell::GtkShell shell({});
    return hub::run(shell, hub::assets::embedded_assets());
}
