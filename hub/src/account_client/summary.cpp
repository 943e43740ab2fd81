#include "account/summary.hpp"

#include "account/account_requests.hpp"
#include "account/http_client.hpp"
#include "account/local_account.hpp"
#include "account/summary_address.hpp"
#include "core/json_nesting.hpp"
#include "settings/settings_store.hpp"
#include "text/utf8.hpp"

namespace hub::account {

Json summary_body(std::string_view body) {
    if (body.empty()) return nullptr;
    if (!text_nested_deeper_than(body, max_answer_depth)) {
        Json parsed = Json::parse(body, nullptr, /*allow_exceptions=*/false);
        if (!parsed.is_discarded()) return parsed;
    }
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
    HUB_TRY_DECLARE(root, summary_api_root(settings::read_setting(configuration, "accountSite"), configuration.site));
    const Sent sent = client.send({.method = Method::Get, .url = root + "/pomra/hub/summary/", .bearer = *token});
    if (const auto* failure = std::get_if<SendFailure>(&sent)) {
        if (failure->answer_started) return fail(failure->text);
        return fail("Could not reach Ulvanor account data: " + failure->text);
    }
    const auto& answer = std::get<HttpAnswer>(sent);
    return account_response(answer.status, summary_body(answer.body));
}

}  // namespace hub::account
