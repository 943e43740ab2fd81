#include "account_client/account_requests.hpp"

#include "account_client/account_site.hpp"
#include "account_client/http_client.hpp"

namespace hub::account_client {

namespace {

bool is_success(std::uint16_t status) { return status >= 200 && status <= 299; }

// The text the site's "error" member holds, exactly (even an empty one), when it is a text.
std::optional<std::string> site_error(const Json& body) {
    if (!body.is_object()) return std::nullopt;
    const auto error = body.find("error");
    if (error == body.end() || !error->is_string()) return std::nullopt;
    return error->get<std::string>();
}

std::optional<std::string> issued_token(const Json& body) {
    if (!body.is_object()) return std::nullopt;
    const auto token = body.find("token");
    if (token == body.end() || !token->is_string() || token->get_ref<const std::string&>().empty()) {
        return std::nullopt;
    }
    return token->get<std::string>();
}

}  // namespace

Json account_response(std::uint16_t status, Json body) {
    Json response = Json::object();
    response["status"] = status;
    response["body"] = std::move(body);
    return response;
}

Result<Json> account_exchange(const config::Configuration& configuration, std::string_view code,
                              std::string_view verifier) {
    LocalAccount account(configuration);
    HUB_TRY_DECLARE(site, account_site(account.load_settings(), configuration.site));
    HUB_TRY_DECLARE(client, account_http_client(request_wait));
    Json request_body = Json::object();
    request_body["code"] = code;
    request_body["verifier"] = verifier;
    const Sent sent =
        client.send({.method = Method::Post, .url = site + "/api/token/", .json_body = request_body.dump()});
    if (const auto* failure = std::get_if<SendFailure>(&sent)) {
        return fail(describe_send_failure(*failure, configuration.site));
    }
    const auto& answer = std::get<HttpAnswer>(sent);
    const Json body = answer_json(answer.body).value_or(nullptr);
    if (!is_success(answer.status)) return fail(site_error(body).value_or(std::string(token_refused)));
    const std::optional<std::string> token = issued_token(body);
    if (!token) return fail(std::string(token_missing));
    HUB_TRY(account.keep_token(*token, site));
    return Json(nullptr);
}

Result<Json> authorized_get(const config::Configuration& configuration, std::string_view route, On401 on_401) {
    LocalAccount account(configuration);
    const Json settings = account.load_settings();
    const Result<std::string> site = account_site(settings, configuration.site);
    if (!site) {
        // The address matters only once somebody signed in; with no token nothing is checked or sent.
        HUB_TRY_DECLARE(held, account.holds_token(settings));
        if (!held) return account_response(0, nullptr);
        return fail(site.error());
    }
    HUB_TRY_DECLARE(token, account.token(settings, *site));
    if (!token) return account_response(0, nullptr);
    HUB_TRY_DECLARE(client, account_http_client(request_wait));
    const Sent sent = client.send({.method = Method::Get, .url = *site + std::string(route), .bearer = *token});
    if (const auto* failure = std::get_if<SendFailure>(&sent)) {
        return fail(describe_send_failure(*failure, configuration.site));
    }
    const auto& answer = std::get<HttpAnswer>(sent);
    if (on_401 == On401::Forget && answer.status == 401) HUB_TRY(forget_account(account, *site));
    return account_response(answer.status, answer_json(answer.body).value_or(nullptr));
}

Result<Json> account_whoami(const config::Configuration& configuration) {
    return authorized_get(configuration, "/api/whoami/", On401::Forget);
}

Result<Json> account_destinations(const config::Configuration& configuration) {
    return authorized_get(configuration, "/api/destinations/", On401::Report);
}

Result<Json> account_sign_out(const config::Configuration& configuration) {
    LocalAccount account(configuration);
    const Json settings = account.load_settings();
    // The site is told when it can be; whatever becomes of that, the local half follows, offline too. A
    // token the store cannot give (locked) cannot be told of; forgetting then fails with the store's text.
    if (const Result<std::string> site = account_site(settings, configuration.site)) {
        const Result<std::optional<std::string>> token = account.token(settings, *site);
        if (token && *token) {
            if (Result<HttpClient> client = account_http_client(sign_out_wait); client) {
                (void)client->send({.method = Method::Post, .url = *site + "/api/sign-out/", .bearer = **token});
            }
        }
    }
    // Every site's token of this configuration goes: signing out leaves none behind.
    HUB_TRY(forget_account(account, {}));
    return Json(nullptr);
}

}  // namespace hub::account_client
