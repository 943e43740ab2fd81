#include "about/about_commands.hpp"

#include "about/about_info.hpp"
#include "about/build_stamp.hpp"
#include "config/configuration.hpp"

namespace hub::about {

namespace {

Result<Json> about_info_command(const bridge::CallContext& context, const bridge::Arguments&) {
    std::optional<bridge::WebView> web_view;
    if (context.window != nullptr) web_view = context.window->web_view();
    return about_info(context.configuration->identity, build_stamp(), web_view);
}

}  // namespace

void register_commands(bridge::CommandTable& table) {
    table.add({.name = "about_info",
               .runs = bridge::Runs::Main,
               .injected = bridge::Injected::Configuration,
               .params = {},
               .run = about_info_command});
}

}  // namespace hub::about
