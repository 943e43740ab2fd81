#include "account_client/account_site.hpp"

#include <algorithm>
#include <array>

#include "settings/setting_keys.hpp"
#include "text/utf8.hpp"
#include "web/url.hpp"

namespace hub::account_client {

namespace {

// Plain http is allowed on these only, and only exactly so or followed by a port or a path.
constexpr std::array<std::string_view, 3> loopback_origins{"http://127.0.0.1", "http://localhost", "http://[::1]"};
constexpr std::array<std::string_view, 3> loopback_hosts{"127.0.0.1", "localhost", "[::1]"};

bool is_loopback_address(std::string_view address) {
    for (const std::string_view origin : loopback_origins) {
        if (!address.starts_with(origin)) continue;
        const std::string_view rest = address.substr(origin.size());
        if (rest.empty() || rest.front() == ':' || rest.front() == '/') return true;
    }
    return false;
}

bool is_secure_address(std::string_view address) {
    constexpr std::string_view https = "https://";
    return (address.starts_with(https) && address.size() > https.size()) || is_loopback_address(address);
}

}  // namespace

std::optional<std::string> checked_site_address(std::string_view address) {
    const std::optional<web::Url> parsed = web::parse_url(address);
    if (!parsed) return std::nullopt;
    const web::UrlRecord& record = parsed->record();
    if (!record.username.empty() || !record.password.empty()) return std::nullopt;
    if (record.scheme == "http") {
        if (std::ranges::find(loopback_hosts, record.host.value_or("")) == loopback_hosts.end()) return std::nullopt;
    } else if (record.scheme != "https") {
        return std::nullopt;
    }
    std::string written = parsed->href();
    while (written.ends_with('/')) written.pop_back();
    return written;
}

std::string_view trim_site_address(std::string_view text) {
    text = text::trim_white_space(text);
    while (text.ends_with('/')) text.remove_suffix(1);
    return text;
}

Result<std::string> account_site(const Json& settings, std::string_view default_site) {
    std::string_view candidate = default_site;
    if (const auto setting = settings.find(std::string(hub::settings::keys::account_site.name));
        setting != settings.end() && setting->is_string()) {
        const std::string_view trimmed = trim_site_address(setting->get_ref<const std::string&>());
        if (!trimmed.empty()) candidate = trimmed;
    }
    candidate = text::trim_white_space(candidate);
    if (!is_secure_address(candidate)) return fail(std::string(site_not_secure));
    std::optional<std::string> checked = checked_site_address(candidate);
    if (!checked) return fail(std::string(site_not_secure));
    return std::move(*checked);
}

}  // namespace hub::account_client
