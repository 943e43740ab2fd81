#include "web/web_commands.hpp"

#include <optional>
#include <string>

#include "web/open_in_browser.hpp"
#include "web/url.hpp"

namespace hub::web {

void register_commands(bridge::CommandTable& table, const config::Configuration& configuration) {
    // The site's host name, as the parser reads it; a site that does not parse leaves none, and every address
    // is refused.
    const std::optional<Url> site = parse_url(configuration.site);
    std::string site_host = site ? site->hostname() : std::string();
    table.add({.name = "open_in_browser",
               .runs = bridge::Runs::Main,
               .params = {{"url", bridge::ArgKind::Text}},
               .run = [site_host = std::move(site_host)](const bridge::CallContext&,
                                                         const bridge::Arguments& args) -> Result<Json> {
                   HUB_TRY_DECLARE(address, address_to_open(args.text("url"), site_host));
                   HUB_TRY(open_web_address(address));
                   return Json(nullptr);
               }});
}

}  // namespace hub::web
