#include "account_client/http_client.hpp"

#include "core/json_nesting.hpp"

namespace hub::account_client {

Result<HttpClient> account_http_client(std::chrono::milliseconds whole) {
    Result<HttpClient> client = HttpClient::make({.whole = whole, .connect = connect_wait, .user_agent = user_agent});
    if (!client) return fail("Could not start a connection: " + client.error());
    return client;
}

std::string answer_too_large() {
    return "the answer is larger than " + std::to_string(max_answer_bytes / (1024 * 1024)) + " MiB";
}

std::optional<Json> answer_json(std::string_view body) {
    if (text_nested_deeper_than(body, max_answer_depth)) return std::nullopt;
    Json parsed = Json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

}  // namespace hub::account_client
