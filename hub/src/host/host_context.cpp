/*
 * Looks the configured page up among the assets under its name with a leading "/", and fails
 * before anything is built when it is missing. The context keeps pointers to both arguments, so
 * both must outlive it.
 */
#include "host/host_context.hpp"

namespace hub {

Result<HostContext> build_host_context(const config::Configuration& configuration, const assets::AssetSet& assets) {
    const std::string start_page = "/" + std::string(configuration.window.page);
    if (!assets::get(assets, start_page)) return fail("the start page " + start_page + " is not among the assets");
    return HostContext{
        .configuration = &configuration,
        .package = {.display_name = configuration.identity.product_name,
                    .version = configuration.identity.version,
                    .short_name = configuration.identity.short_name},
        .assets = &assets,
        .capability = {.window_label = configuration.window.label},
    };
}

}  // namespace hub
