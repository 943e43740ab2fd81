/*
 * Chooses between the setting and the built-in site, tests the prefix, then builds the API root
 * from the checked form of the address.
 */
#include "account_client/summary_address.hpp"

#include "account_client/account_site.hpp"

namespace hub::account_client {

Result<std::string> summary_api_root(const Json& setting, std::string_view default_site) {
    const std::string_view address =
        trim_site_address(setting.is_string() ? std::string_view(setting.get_ref<const std::string&>()) : default_site);
    const bool accepted = address.starts_with("https://") || address.starts_with("http://127.0.0.1:") ||
                          address.starts_with("http://localhost:");
    if (!accepted) return fail(std::string(summary_address_refused));
    const std::optional<std::string> checked = checked_site_address(address);
    if (!checked) return fail(std::string(summary_address_refused));
    return *checked + "/api";
}

}  // namespace hub::account_client
