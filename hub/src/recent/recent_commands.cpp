#include "recent/recent_commands.hpp"

#include "recent/forget.hpp"
#include "recent/recent_list.hpp"
#include "recent/reopen.hpp"

namespace hub::recent {

void register_commands(bridge::CommandTable& table) {
    table.add({.name = "recent_documents",
               .runs = bridge::Runs::Main,
               .injected = bridge::Injected::None,
               .params = {},
               .run = [](const bridge::CallContext&, const bridge::Arguments&) -> Result<Json> {
                   return recent_documents();
               }});
    table.add({.name = "forget_recent",
               .runs = bridge::Runs::Main,
               .injected = bridge::Injected::None,
               .params = {{"id", bridge::ArgKind::Text}},
               .run = [](const bridge::CallContext&, const bridge::Arguments& args) -> Result<Json> {
                   return forget_recent(args.text("id"));
               }});
    table.add({.name = "launch_recent",
               .runs = bridge::Runs::Main,
               .injected = bridge::Injected::None,
               .params = {{"id", bridge::ArgKind::Text}},
               .run = [](const bridge::CallContext&, const bridge::Arguments& args) -> Result<Json> {
                   return launch_recent(args.text("id"));
               }});
}

}  // namespace hub::recent
