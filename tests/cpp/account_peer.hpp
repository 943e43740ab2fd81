#pragma once
// The account-site peer the account client's tests run against (tests/cpp/with-account-site.mjs starts it):
// its addresses, and its control routes, reached through the client under test.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

#include "account_client/http_client.hpp"
#include "core/json.hpp"
#include "platform/sockets.hpp"

namespace hub::test {

class AccountPeer {
public:
    // The plain peer; "" when the program was not started beside it.
    static std::string url() { return variable("HUB_ACCOUNT_SITE"); }
    // The peer whose certificate nobody trusts.
    static std::string tls_url() { return variable("HUB_ACCOUNT_SITE_TLS"); }

    // Clears the switches and the record.
    static void reset() { control(account_client::Method::Post, "/_peer/reset", Json::object()); }

    // `mode` as the peer's switches take it: "silent", "401", {"status": N, "body": "text"}, ...
    static void set_switch(std::string_view route, const Json& mode) {
        control(account_client::Method::Post, "/_peer/switch", Json{{"route", route}, {"mode", mode}});
    }

    static void accept_token(std::string_view token) {
        control(account_client::Method::Post, "/_peer/accept-token", Json{{"token", token}});
    }

    // Every request that reached the peer since the last reset: [{"method", "path", "headers", "body"}].
    static Json requests() { return control(account_client::Method::Get, "/_peer/requests", nullptr); }

    // The record's requests to `path` (without the query).
    static Json requests_to(std::string_view path) {
        Json matching = Json::array();
        for (const Json& request : requests()) {
            const std::string& target = request["path"].get_ref<const std::string&>();
            if (target.substr(0, target.find('?')) == path) matching.push_back(request);
        }
        return matching;
    }

    // An address on 127.0.0.1 where nothing listens: a port the system handed out and took back.
    static std::string closed_url() {
        Result<platform::TcpListener> listener = platform::TcpListener::bind_loopback();
        EXPECT_TRUE(listener) << listener.error();
        const std::uint16_t port = listener ? listener->local_port().value_or(9) : 9;
        return "http://127.0.0.1:" + std::to_string(port);
    }

private:
    static std::string variable(const char* name) {
        const char* value = std::getenv(name);
        return value == nullptr ? std::string() : std::string(value);
    }

    static Json control(account_client::Method method, std::string_view route, const Json& body) {
        Result<account_client::HttpClient> client =
            account_client::HttpClient::make({.whole = std::chrono::seconds(20)});
        EXPECT_TRUE(client) << client.error();
        if (!client) return nullptr;
        account_client::HttpRequest request{.method = method, .url = url() + std::string(route)};
        if (!body.is_null()) request.json_body = body.dump();
        const account_client::Sent sent = client->send(request);
        const auto* answer = std::get_if<account_client::HttpAnswer>(&sent);
        EXPECT_TRUE(answer != nullptr && answer->status == 200) << "the peer's control route " << route << " failed";
        if (answer == nullptr) return nullptr;
        return Json::parse(answer->body, nullptr, false);
    }
};

// A fixture whose tests start with the peer's switches and record cleared.
class AccountPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(AccountPeer::url().empty() || AccountPeer::tls_url().empty())
            << "HUB_ACCOUNT_SITE and HUB_ACCOUNT_SITE_TLS are not set: run the tests through with-account-site.mjs";
        AccountPeer::reset();
    }
};

}  // namespace hub::test
