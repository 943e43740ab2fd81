// The account commands' work against the account-site peer, through the HTTP client of the build (libcurl,
// WinHTTP). The whole paths through hub-invoke are tests/cli/account.test.js; these are what each build's
// sending must get right.

#include "account_client/account_requests.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "account_client/send_failure.hpp"
#include "account_client/summary.hpp"
#include "account_peer.hpp"
#include "test_env.hpp"

namespace hub::account_client {
namespace {

using test::AccountPeer;

namespace fs = std::filesystem;

constexpr std::string_view planted = "planted-t0ken-5d27";

std::string error_of(const Result<Json>& result) {
    return result ? "(answered " + result->dump() + ")" : result.error();
}

// A configuration folder of its own (the roaming folder of the test's Wine prefix on Windows), with no
// secret store on Linux (the token then goes to the settings file) and DPAPI on Windows.
class AccountRequestsTest : public test::AccountPeerTest {
protected:
    void SetUp() override {
        AccountPeerTest::SetUp();
        // Before the account is made: it finds its settings file when it is made.
        env.set("XDG_CONFIG_HOME", home.path())
            .set("DBUS_SESSION_BUS_ADDRESS", fs::path("unix:path=" + (home.path() / "no-bus").string()));
        account.emplace(configuration);
        ASSERT_TRUE(forget_account(*account, {}));
        AccountPeer::accept_token(planted);
    }
    void TearDown() override {
        if (account) (void)forget_account(*account, {});
        account.reset();
    }

    bool holds_token() { return account->holds_token(account->load_settings()).value_or(false); }

    // Signed in to `site` with the planted token.
    void sign_in_to(const std::string& site) {
        ASSERT_TRUE(account->store("accountSite", site));
        ASSERT_TRUE(account->keep_token(planted, site));
        ASSERT_TRUE(account->store("accountName", "Ada"));
    }

    const config::Configuration& configuration = config::configuration();
    test::TempDir home;
    test::ScopedEnv env;
    std::optional<LocalAccount> account;
};

TEST_F(AccountRequestsTest, SignsInReadsAndSignsOut) {
    ASSERT_TRUE(account->store("accountSite", AccountPeer::url()));
    AccountPeer::set_switch("/api/token/", Json{{"status", 200}, {"body", Json{{"token", planted}}.dump()}});
    ASSERT_EQ(account_exchange(configuration, "the-code", "the-verifier"), Json(nullptr));
    const Json exchange = AccountPeer::requests_to("/api/token/");
    ASSERT_EQ(exchange.size(), 1u);
    EXPECT_EQ(Json::parse(exchange[0]["body"].get<std::string>()),
              (Json{{"code", "the-code"}, {"verifier", "the-verifier"}}));

    const Result<Json> whoami = account_whoami(configuration);
    ASSERT_TRUE(whoami) << whoami.error();
    EXPECT_EQ(*whoami, account_response(200, Json{{"username", "ada"}, {"name", "Ada Lovelace"}}));
    const Result<Json> destinations = account_destinations(configuration);
    ASSERT_TRUE(destinations) << destinations.error();
    EXPECT_EQ((*destinations)["status"], 200);
    EXPECT_EQ((*destinations)["body"]["destinations"].size(), 2u);
    const Result<Json> summary = hub_account_summary(configuration);
    ASSERT_TRUE(summary) << summary.error();
    EXPECT_EQ((*summary)["status"], 200);
    EXPECT_TRUE((*summary)["body"].contains("workspaces"));

    ASSERT_EQ(account_sign_out(configuration), Json(nullptr));
    const Json sign_out = AccountPeer::requests_to("/api/sign-out/");
    ASSERT_EQ(sign_out.size(), 1u);
    EXPECT_EQ(sign_out[0]["headers"]["authorization"], "Bearer " + std::string(planted));
    // Nothing is kept, so nothing is sent.
    EXPECT_EQ(account_whoami(configuration), account_response(0, nullptr));
    EXPECT_EQ(AccountPeer::requests_to("/api/whoami/").size(), 1u);
}

TEST_F(AccountRequestsTest, TheSitesRefusalsAreAnswered) {
    sign_in_to(AccountPeer::url());
    AccountPeer::set_switch("/api/token/", "500");
    EXPECT_EQ(error_of(account_exchange(configuration, "c", "v")), "status 500");
    AccountPeer::set_switch("/api/token/", Json{{"status", 400}, {"body", "{}"}});
    EXPECT_EQ(error_of(account_exchange(configuration, "c", "v")), token_refused);
    AccountPeer::set_switch("/api/token/", "empty");
    EXPECT_EQ(error_of(account_exchange(configuration, "c", "v")), token_missing);

    AccountPeer::set_switch("/api/destinations/", "401");
    EXPECT_EQ(account_destinations(configuration), account_response(401, Json{{"error", "status 401"}}));
    EXPECT_TRUE(holds_token());
    // A 401 to whoami ends the remembered account here.
    AccountPeer::set_switch("/api/whoami/", "401");
    EXPECT_EQ(account_whoami(configuration), account_response(401, Json{{"error", "status 401"}}));
    EXPECT_FALSE(holds_token());
    EXPECT_FALSE(account->load_settings().contains("accountName"));
}

// Whatever the client's own text, the person reads the suite site's name; the summary adds the client's text.
TEST_F(AccountRequestsTest, AnUnreachableOrUntrustedSiteIsNamedAsTheSuiteSite) {
    const std::string unreachable = describe_send_failure({}, configuration.site);
    for (const std::string& site : {AccountPeer::closed_url(), AccountPeer::tls_url()}) {
        SCOPED_TRACE(site);
        sign_in_to(site);
        EXPECT_EQ(error_of(account_whoami(configuration)), unreachable);
        EXPECT_EQ(error_of(account_destinations(configuration)), unreachable);
        const Result<Json> summary = hub_account_summary(configuration);
        ASSERT_FALSE(summary);
        EXPECT_TRUE(summary.error().starts_with("Could not reach Ulvanor account data: ")) << summary.error();
        EXPECT_EQ(summary.error().find(planted), std::string::npos);
        // Signing out still forgets the account here.
        EXPECT_EQ(account_sign_out(configuration), Json(nullptr));
        EXPECT_FALSE(holds_token());
    }
}

}  // namespace
}  // namespace hub::account_client
