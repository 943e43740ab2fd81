#pragma once
// The one web context of the process: sandboxed web processes and the page's asset scheme.

#include <webkit2/webkit2.h>

#include "shell/gtk/asset_scheme.hpp"
#include "shell/gtk/gobject_ptr.hpp"

namespace hub::shell {

// Must run before the first web view exists: the sandbox cannot be switched on afterwards.
GObjectPtr<WebKitWebContext> make_web_context(const AssetSchemeSource& assets, bool allow_automation);

}  // namespace hub::shell
