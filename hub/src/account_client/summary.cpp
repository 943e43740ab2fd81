/*
 * Fetches the account summary in one pass: settings, site, token, client, address, request. A step
 * that fails ends the call with an error text, and nothing is sent before the address is settled.
 * The settings are loaded once, so the token lookup and both address rules judge the same values.
 */
#include "account_client/summary.hpp"

#include "account_client/account_requests.hpp"
#include "account_client/account_site.hpp"
#include "account_client/http_client.hpp"
#include "account_client/local_account.hpp"
#include "account_client/summary_address.hpp"
#include "settings/setting_keys.hpp"
#include "text/utf8.hpp"

namespace hub::account_client {

Json summary_body(std::string_view body) {
    if (body.empty()) return nullptr;
    if (std::optional<Json> parsed = answer_json(body)) return std::move(*parsed);
    Json detail = Json::object();
    detail["detail"] = text::encode_utf8(text::decode_utf8(body));
    return detail;
}

Result<Json> hub_account_summary(const config::Configuration& configuration) {
    LocalAccount account(configuration);
    const Json settings = account.load_settings();
    // Only the token this site issued is sent, and only to it: the summary's own rule must name the same site.
    const Result<std::string> site = account_site(settings, configuration.site);
    if (!site) {
        // With the site refused there is no issuer to match, so a token kept for any site counts:
        // whoever has one is told the address is wrong, and anyone else to sign in.
        HUB_TRY_DECLARE(held, account.holds_token(settings));
        return fail(std::string(held ? summary_address_refused : sign_in_first));
    }
    HUB_TRY_DECLARE(token, account.token(settings, *site));
    if (!token) return fail(std::string(sign_in_first));
    // A plain client: the whole-request limit and nothing else of the account client's settings.
    HUB_TRY_DECLARE(client, HttpClient::make({.whole = summary_wait}));
    const auto setting = settings.find(std::string(settings::keys::account_site.name));
    HUB_TRY_DECLARE(root, summary_api_root(setting == settings.end() ? Json(nullptr) : *setting, configuration.site));
    // Whole strings are compared, so the token leaves only when the summary's root is exactly the
    // token's site with "/api" after it.
    if (root != *site + "/api") return fail(std::string(summary_address_refused));
    const Sent sent = client.send({.method = Method::Get, .url = root + "/pomra/hub/summary/", .bearer = *token});
    if (const auto* failure = std::get_if<SendFailure>(&sent)) {
        // Once a status line had arrived the site was reached, so "Could not reach" would be
        // untrue and the client's text stands alone.
        if (failure->answer_started) return fail(failure->text);
        return fail("Could not reach Ulvanor account data: " + failure->text);
    }
    const auto& answer = std::get<HttpAnswer>(sent);
    return account_response(answer.status, summary_body(answer.body));
}

}  // namespace hub::account_client
