/*
 * Puts the about_info command into the bridge's table, its handler building a new record at each
 * call.
 */
#include "about/about_commands.hpp"

#include "about/build_stamp.hpp"

namespace hub::about {

void register_commands(bridge::CommandTable& table, const config::Configuration& configuration,
                       std::optional<WebView> web_view) {
    // The handler refers to the caller's identity but owns the web view moved into it.
    table.add({.name = "about_info",
               .runs = bridge::Runs::Main,
               .params = {},
               .run = [&identity = configuration.identity, web_view = std::move(web_view)](
                          const bridge::CallContext&, const bridge::Arguments&) -> Result<Json> {
                   return about_info(identity, build_stamp(), web_view);
               }});
}

}  // namespace hub::about
