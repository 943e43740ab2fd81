#include "web/open_in_browser.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/url_handler.hpp"
#include "text/utf8.hpp"
#include "web/url.hpp"

namespace hub::web {

namespace {

constexpr std::string_view outside_site = "Ulvanor refused to open a link outside its own site";
constexpr std::array<std::string_view, 3> loopback_hosts{"127.0.0.1", "localhost", "[::1]"};

}  // namespace

Result<void> check_site(std::string_view url, std::string_view site_host) {
    const std::optional<Url> parsed = parse_url(url);
    if (!parsed) return fail(std::string(outside_site));
    const UrlRecord& address = parsed->record();
    if (!address.username.empty() || !address.password.empty()) return fail(std::string(outside_site));
    const std::string host = address.host.value_or("");
    const bool on_site = address.scheme == "https" && host == site_host;
    const bool on_loopback = address.scheme == "http" && address.port.has_value() &&
                             std::ranges::find(loopback_hosts, host) != loopback_hosts.end();
    if (!on_site && !on_loopback) return fail(std::string(outside_site));
    return {};
}

Result<std::string> address_to_open(std::string_view url, std::string_view site_host) {
    HUB_TRY(check_site(url, site_host));
    const std::string_view trimmed = text::trim_white_space(url);
    if (!trimmed.starts_with("https://") && !trimmed.starts_with("http://127.0.0.1:")) {
        return fail("Only a secure web address can be opened");
    }
    // Handlers that do not read addresses as browsers do would find another host in the text as typed
    // ("https://ulvanor.example\@evil.com/" is evil.com to some), so they get the parser's own spelling:
    // lower-case ASCII host, "/" separators, no tabs or newlines, everything unusual percent-encoded.
    const std::optional<Url> parsed = parse_url(trimmed);
    if (!parsed) return fail(std::string(outside_site));
    std::string address = parsed->href();
    // Trimming took nothing from the host, so this holds; checked anyway, as it is what the handler gets.
    HUB_TRY(check_site(address, site_host));
    return address;
}

Result<void> open_web_address(std::string_view address) {
    if (auto started = platform::start_url_handler(address); !started) {
        return fail("Could not open the browser: " + started.error());
    }
    return {};
}

}  // namespace hub::web
