// The account site's answers and addresses: the answer bodies, the summary's body, and both rules for the
// account site's address, which never read an address they answered as another one.

#include "account_client/account_site.hpp"
#include "account_client/http_client.hpp"
#include "account_client/summary.hpp"
#include "account_client/summary_address.hpp"
#include "core/json.hpp"
#include "core/json_nesting.hpp"
#include "fuzz_check.hpp"
#include "text/utf8.hpp"

using namespace hub::account_client;
using hub::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = hub::fuzz::as_text(data, size);
    if (const auto answer = answer_json(text)) {
        require(!hub::value_nested_deeper_than(*answer, max_answer_depth), "an answer nested too deeply taken");
    }
    const hub::Json body = summary_body(text);
    require(!hub::value_nested_deeper_than(body, max_answer_depth + 1), "a summary nested too deeply taken");
    (void)body.dump(-1, ' ', false, hub::Json::error_handler_t::replace);

    const std::string_view fallback = "https://ulvanor.example";
    if (const auto checked = checked_site_address(text)) {
        require(checked_site_address(*checked) == checked, "a checked address changes when checked again");
    }
    const hub::Json setting(hub::text::encode_utf8(hub::text::decode_utf8(text)));
    if (const auto site = account_site(hub::Json{{"accountSite", setting}}, fallback)) {
        const auto again = account_site(hub::Json{{"accountSite", *site}}, fallback);
        require(again.ok() && *again == *site, "an account site changes when taken again");
    }
    if (const auto root = summary_api_root(setting, fallback)) {
        require(root->ends_with("/api"), "a summary address without /api");
        // Taken again it may be refused ("http://localhost:80" is written without its default port, and
        // the rule asks plain http for one in the text), but never read as another address.
        const auto again = summary_api_root(hub::Json(root->substr(0, root->size() - 4)), fallback);
        require(!again || *again == *root, "a summary address changes when taken again");
    }
    return 0;
}
