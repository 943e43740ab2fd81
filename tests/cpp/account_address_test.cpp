#include <gtest/gtest.h>

#include <optional>

#include "account_client/account_site.hpp"
#include "account_client/send_failure.hpp"
#include "account_client/summary_address.hpp"

namespace hub::account_client {
namespace {

constexpr std::string_view default_site = "https://ulvanor.example";

// The two address rules side by side: the account client's (the four token-carrying commands) and the
// summary's, for the same "accountSite" setting. Nothing means refused.
TEST(AccountAddress, BothRulesForOneSetting) {
    struct Case {
        Json setting;  // null: no "accountSite" key
        std::optional<std::string> site;
        std::optional<std::string> summary_root;
    };
    const Case cases[] = {
        {nullptr, "https://ulvanor.example", "https://ulvanor.example/api"},
        {42, "https://ulvanor.example", "https://ulvanor.example/api"},
        {"  https://account.example///  ", "https://account.example", "https://account.example/api"},
        {"\u00a0https://account.example/base/\u3000", "https://account.example/base",
         "https://account.example/base/api"},
        // Nothing left after trimming: the client falls back to the default, the summary does not.
        {"/", "https://ulvanor.example", std::nullopt},
        {"   ", "https://ulvanor.example", std::nullopt},
        {"", "https://ulvanor.example", std::nullopt},
        // Local development addresses: the summary wants a port and knows no [::1].
        {"http://localhost:8000", "http://localhost:8000", "http://localhost:8000/api"},
        {"http://127.0.0.1:9/", "http://127.0.0.1:9", "http://127.0.0.1:9/api"},
        {"http://localhost", "http://localhost", std::nullopt},
        {"http://127.0.0.1/", "http://127.0.0.1", std::nullopt},
        {"http://127.0.0.1/dev", "http://127.0.0.1/dev", std::nullopt},
        {"http://[::1]:8000", "http://[::1]:8000", std::nullopt},
        {"http://[::1]", "http://[::1]", std::nullopt},
        // Look-alikes and other schemes.
        {"http://localhostx", std::nullopt, std::nullopt},
        {"http://127.0.0.1.example.com", std::nullopt, std::nullopt},
        {"http://[::1]x", std::nullopt, std::nullopt},
        {"HTTPS://account.example", std::nullopt, std::nullopt},
        {"Http://localhost:8000", std::nullopt, std::nullopt},
        {"http://account.example", std::nullopt, std::nullopt},
        {"ftp://account.example", std::nullopt, std::nullopt},
        // User information: before the host, "localhost:" or "127.0.0.1:x" is a user name and password, and
        // the host is what follows the "@". Neither rule takes a name or password, on any scheme.
        {"http://localhost:@evil.example:18443", std::nullopt, std::nullopt},
        {"http://127.0.0.1:x@evil.example", std::nullopt, std::nullopt},
        {"http://127.0.0.1:8000@evil.example", std::nullopt, std::nullopt},
        {"http://[::1]:@evil.example", std::nullopt, std::nullopt},
        {"http://localhost/:@evil.example", "http://localhost/:@evil.example", std::nullopt},
        {"https://localhost@evil.example", std::nullopt, std::nullopt},
        {"https://user:pass@account.example", std::nullopt, std::nullopt},
        // libcurl reads "\@" as ending a user name, a browser as a path: requests go where the parser reads.
        {"http://127.0.0.1:8000\\@evil.example", "http://127.0.0.1:8000/@evil.example",
         "http://127.0.0.1:8000/@evil.example/api"},
        // The parser's own spelling is what requests go to.
        {"https://Account.Example:443/Base", "https://account.example/Base", "https://account.example/Base/api"},
        {"http://localhost:80", "http://localhost", "http://localhost/api"},
        // Trimming the "/" leaves "https:", which neither rule takes.
        {"https://", std::nullopt, std::nullopt},
        {"https://x", "https://x", "https://x/api"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.dump());
        Json settings = Json::object();
        if (!c.setting.is_null()) settings["accountSite"] = c.setting;

        const Result<std::string> site = account_site(settings, default_site);
        if (c.site) {
            EXPECT_EQ(site.value_or("refused: " + (site ? "" : site.error())), *c.site);
        } else {
            ASSERT_FALSE(site) << site.value();
            EXPECT_EQ(site.error(), "The account site is not a secure address, so nothing was sent.");
        }

        const Result<std::string> root = summary_api_root(c.setting, default_site);
        if (c.summary_root) {
            EXPECT_EQ(root.value_or("refused"), *c.summary_root);
        } else {
            ASSERT_FALSE(root) << root.value();
            EXPECT_EQ(root.error(), "Ulvanor's account address must use HTTPS or a local development address");
        }
    }
}

TEST(AccountAddress, AnInsecureDefaultIsRefusedToo) {
    EXPECT_FALSE(account_site(Json::object(), "http://ulvanor.example"));
    EXPECT_FALSE(summary_api_root(nullptr, "http://ulvanor.example"));
}

TEST(SendFailure, NamesTheSuiteSiteWhereverTheRequestWent) {
    const SendFailure timed_out{.timed_out = true, .text = "Operation timed out after 30001 milliseconds"};
    const SendFailure refused{.text = "Failed to connect to 127.0.0.1 port 9: Connection refused"};
    EXPECT_EQ(describe_send_failure(timed_out, "https://ulvanor.example"), "ulvanor.example took too long to answer.");
    EXPECT_EQ(describe_send_failure(refused, "https://ulvanor.example"), "Could not reach ulvanor.example.");
    EXPECT_EQ(describe_send_failure(refused, "https://Accounts.Ulvanor.example:8443"),
              "Could not reach accounts.ulvanor.example.");
}

}  // namespace
}  // namespace hub::account_client
