#include "host/host.hpp"

#include "about/about_commands.hpp"
#include "account/account_commands.hpp"
#include "apps/app_commands.hpp"
#include "frame/frame_commands.hpp"
#include "recent/recent_commands.hpp"
#include "settings/settings_commands.hpp"
#include "sign_in/sign_in_commands.hpp"
#include "web/open_in_browser.hpp"
#include "window/window_commands.hpp"

namespace hub {

HostBuilder& HostBuilder::manage(std::unique_ptr<bridge::PendingSignIn> state) {
    host_.pending_sign_in = std::move(state);
    return *this;
}

HostBuilder& HostBuilder::plugin(Plugin plugin) {
    host_.plugins.push_back(std::move(plugin));
    return *this;
}

HostBuilder& HostBuilder::invoke_handler(bridge::CommandTable commands) {
    host_.commands = std::move(commands);
    return *this;
}

Host HostBuilder::build(HostContext context) && {
    host_.context = context;
    return std::move(host_);
}

bridge::CommandTable make_command_table() {
    bridge::CommandTable table;
    account::register_commands(table);
    apps::register_commands(table);
    recent::register_commands(table);
    settings::register_commands(table);
    sign_in::register_commands(table);
    web::register_commands(table);
    window::register_commands(table);
    frame::register_commands(table);
    about::register_commands(table);
    return table;
}

}  // namespace hub
