#include "host/startup.hpp"

namespace hub {

Result<void> run_shell(Host&, const ShellOptions&) { return fail("the GTK shell is not built yet"); }

}  // namespace hub
