/*
 * Builds a WebKit context whose sandbox, automation setting and asset scheme are in place before
 * the caller gets it to create views in.
 */
#include "shell/gtk/web_context.hpp"

namespace hub::shell {

GObjectPtr<WebKitWebContext> make_web_context(const AssetSchemeSource& assets, bool allow_automation) {
    auto context = adopt(webkit_web_context_new());
    webkit_web_context_set_sandbox_enabled(context.get(), TRUE);
    webkit_web_context_set_automation_allowed(context.get(), allow_automation ? TRUE : FALSE);
    register_asset_scheme(context.get(), assets);
    return context;
}

}  // namespace hub::shell
