#include "account_client/summary.hpp"

#include "account_client/account_requests.hpp"
#include "account_client/http_client.hpp"
#include "account_client/local_account.hpp"
#include "account_client/summary_address.hpp"
#include "settings/setting_keys.hpp"
#include "settings/settings_store.hpp"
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
    const std::optional<std::string> token = account.token(account.load_settings());
    if (!token) return fail(std::string(sign_in_first));
    // A plain client: the whole-request limit and nothing else of the account client's settings.
    HUB_TRY_DECLARE(client, HttpClient::make({.whole = summary_wait}));
    HUB_TRY_DECLARE(root, summary_api_root(settings::read_setting(configuration, settings::keys::account_site.name),
                                           configuration.site));
    const Sent sent = client.send({.method = Method::Get, .url = root + "/pomra/hub/summary/", .bearer = *token});
    if (const auto* failure = std::get_if<SendFailure>(&sent)) {
        if (failure->answer_started) return fail(failure->text);
        return fail("Could not reach Ulvanor account data: " + failure->text);
    }
    const auto& answer = std::get<HttpAnswer>(sent);
    return account_response(answer.status, summary_body(answer.body));
}

}  // namespace hub::account_client
