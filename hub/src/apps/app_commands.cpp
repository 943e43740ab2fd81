/*
 * Binds three application commands to the bridge's table, each a small lambda that hands the work
 * to the discovery or launch code and turns the outcome into Json. All three are marked to run on
 * Main with nothing injected, and the lambdas capture nothing; only launch_app takes an argument.
 */
#include "apps/app_commands.hpp"

#include "apps/discovery.hpp"
#include "apps/launch.hpp"

namespace hub::apps {

void register_commands(bridge::CommandTable& table) {
    table.add(
        {.name = "installed_apps",
         .runs = bridge::Runs::Main,
         .injected = bridge::Injected::None,
         .params = {},
         .run = [](const bridge::CallContext&, const bridge::Arguments&) -> Result<Json> { return installed_apps(); }});
    table.add({.name = "launch_app",
               .runs = bridge::Runs::Main,
               .injected = bridge::Injected::None,
               .params = {{"slug", bridge::ArgKind::Text}},
               .run = [](const bridge::CallContext&, const bridge::Arguments& args) -> Result<Json> {
                   // A launch has no value to give back: success becomes JSON null, and a failure
                   // keeps launch_app's text.
                   const Result<void> started = launch_app(args.text("slug"));
                   if (!started) return fail(started.error());
                   return Json(nullptr);
               }});
    table.add({.name = "local_user",
               .runs = bridge::Runs::Main,
               .injected = bridge::Injected::None,
               .params = {},
               .run = [](const bridge::CallContext&, const bridge::Arguments&) -> Result<Json> {
                   return Json(local_user());
               }});
}

}  // namespace hub::apps
