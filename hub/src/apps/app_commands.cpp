#include "apps/app_commands.hpp"

#include "apps/discovery.hpp"

namespace hub::apps {

void register_commands(bridge::CommandTable& table) {
    table.add({.name = "installed_apps",
               .runs = bridge::Runs::Main,
               .injected = bridge::Injected::None,
               .params = {},
               .run = [](const bridge::CallContext&, const bridge::Arguments&) -> Result<Json> {
                   return installed_apps();
               }});
}

}  // namespace hub::apps
