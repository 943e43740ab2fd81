// The HTTP client each build sends with (libcurl, WinHTTP), held to the same promises against a real peer.

#include "account_client/http_client.hpp"

#include <gtest/gtest.h>

#include "account_peer.hpp"

namespace hub::account_client {
namespace {

using namespace std::chrono_literals;
using test::AccountPeer;

// Throws when no client can be made, so the test fails with the reason instead of using an empty
// result.
HttpClient client_for(const ClientSettings& settings) {
    Result<HttpClient> client = HttpClient::make(settings);
    if (!client) throw std::runtime_error(client.error());
    return std::move(*client);
}

// A header as the peer recorded it (names in lower case); "" when it was not sent.
std::string header(const Json& request, const std::string& name) {
    // Reading a missing key of a constant JSON object is undefined, hence the check with contains
    // first.
    const Json& headers = request["headers"];
    return headers.contains(name) ? headers[name].get<std::string>() : std::string();
}

// Adds nothing to the peer's fixture but the name these tests run under.
class HttpClientTest : public test::AccountPeerTest {};

TEST_F(HttpClientTest, SendsTheMethodTheTokenTheBodyAndTheAgentAsAsked) {
    struct Case {
        const char* name;
        bool account_client;  // account_http_client's settings, else a plain client
        HttpRequest request;
        const char* method;
        const char* authorization;
        const char* content_type;
        const char* content_length;
        const char* body;
        const char* agent;
    };
    const std::string site = AccountPeer::url();
    // An empty expectation means the header was not sent, which differs from a length of "0": a
    // post of nothing must still state its length. The JSON body {"code":"c"} has 12 characters,
    // hence "12".
    const Case cases[] = {
        {"a read with the token",
         true,
         {.url = site + "/probe/?a=1&b=%C3%A9", .bearer = "t0k-1"},
         "GET",
         "Bearer t0k-1",
         "",
         "",
         "",
         "Ulvanor/0.1.0"},
        {"a post of JSON",
         true,
         {.method = Method::Post, .url = site + "/probe/", .json_body = R"({"code":"c"})"},
         "POST",
         "",
         "application/json",
         "12",
         R"({"code":"c"})",
         "Ulvanor/0.1.0"},
        {"a post of nothing",
         true,
         {.method = Method::Post, .url = site + "/probe/", .bearer = "t0k-2"},
         "POST",
         "Bearer t0k-2",
         "",
         "0",
         "",
         "Ulvanor/0.1.0"},
        {"a plain client names no agent", false, {.url = site + "/probe/"}, "GET", "", "", "", "", ""},
        // The address rules let "@" through in a path: it must stay in the path, not name a user and a host.
        {"an @ in the path", false, {.url = site + "/:@evil.example/"}, "GET", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The peer keeps what it has seen, so it is cleared before each send; otherwise the count
        // of one below would fail from the second case on.
        AccountPeer::reset();
        HttpClient client =
            c.account_client ? std::move(*account_http_client(10s)) : client_for({.whole = std::chrono::seconds(10)});
        const Sent sent = client.send(c.request);
        // The failure text is fetched only if the assertion fails, when the variant does hold a
        // SendFailure.
        ASSERT_TRUE(std::holds_alternative<HttpAnswer>(sent)) << std::get<SendFailure>(sent).text;
        // An error status is still an answer; SendFailure is for requests that brought none that
        // could be used.
        EXPECT_EQ(std::get<HttpAnswer>(sent).status, 404);

        const Json requests = AccountPeer::requests();
        // Exactly one request also shows that the client did not repeat it.
        ASSERT_EQ(requests.size(), 1u);
        const Json& seen = requests[0];
        EXPECT_EQ(seen["method"], c.method);
        // The query is part of the recorded path, so "%C3%A9" must arrive neither decoded nor
        // escaped a second time.
        EXPECT_EQ(seen["path"], c.request.url.substr(site.size()));
        EXPECT_EQ(header(seen, "authorization"), c.authorization);
        EXPECT_EQ(header(seen, "content-type"), c.content_type);
        EXPECT_EQ(header(seen, "content-length"), c.content_length);
        EXPECT_EQ(seen["body"], c.body);
        EXPECT_EQ(header(seen, "user-agent"), c.agent);
        // libcurl can add an Expect header to a post on its own and then wait for the peer's
        // consent, so its absence is checked.
        EXPECT_EQ(header(seen, "expect"), "");
        EXPECT_EQ(header(seen, "cookie"), "");
    }
}

TEST_F(HttpClientTest, AnswersTheStatusAndTheBodyAsTheyCame) {
    // The space after the colon would be lost if the body were parsed and written out again, so
    // this also checks that it is passed on byte for byte.
    AccountPeer::set_switch("/probe/", Json{{"status", 418}, {"body", "{\"no\": \"tea\"}"}});
    const Sent sent = client_for({.whole = 10s}).send({.url = AccountPeer::url() + "/probe/"});
    ASSERT_TRUE(std::holds_alternative<HttpAnswer>(sent)) << std::get<SendFailure>(sent).text;
    EXPECT_EQ(std::get<HttpAnswer>(sent).status, 418);
    EXPECT_EQ(std::get<HttpAnswer>(sent).body, "{\"no\": \"tea\"}");
}

// The token is for the address asked: a redirect, even to the same site, is the answer and is not followed.
TEST_F(HttpClientTest, ARedirectIsTheAnswerAndIsNotFollowed) {
    const std::string site = AccountPeer::url();
    const Sent sent = account_http_client(10s)->send(
        {.url = site + "/account/authorize/?state=s&redirect=" + site + "/api/whoami/", .bearer = "t0k-3"});
    ASSERT_TRUE(std::holds_alternative<HttpAnswer>(sent)) << std::get<SendFailure>(sent).text;
    EXPECT_EQ(std::get<HttpAnswer>(sent).status, 302);
    // One request at the address asked and none at the target: the second address never saw the
    // token.
    EXPECT_EQ(AccountPeer::requests_to("/account/authorize/").size(), 1u);
    EXPECT_EQ(AccountPeer::requests_to("/api/whoami/").size(), 0u);
}

TEST_F(HttpClientTest, FailuresSayWhetherTimeRanOutAndWhetherAnAnswerHadBegun) {
    // One byte over the limit, the smallest answer that must be refused.
    const std::string too_large(max_answer_bytes + 1, 'x');
    AccountPeer::set_switch("/silent/", "silent");
    AccountPeer::set_switch("/large/", Json{{"status", 200}, {"body", too_large}});
    struct Case {
        const char* name;
        std::string url;
        // The two flags are separate facts. A silent peer runs out the time before any answer,
        // while an oversized answer has begun and fails without a timeout.
        bool timed_out;
        bool answer_started;
    };
    const Case cases[] = {
        {"a site that never answers", AccountPeer::url() + "/silent/", true, false},
        {"nothing listening", AccountPeer::closed_url() + "/", false, false},
        // The peer's certificate is its own: a client that checks certificates refuses it.
        {"a certificate nobody vouches for", AccountPeer::tls_url() + "/api/whoami/", false, false},
        {"another scheme", "ftp://127.0.0.1/", false, false},
        {"an answer past the bound", AccountPeer::url() + "/large/", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limits are short because the silent peer uses up the whole time: it accepts the
        // connection, so the 1500 ms for the entire exchange end the wait and not the 1000 ms for
        // connecting.
        const Sent sent = client_for({.whole = 1500ms, .connect = 1000ms}).send({.url = c.url, .bearer = "t0k-4"});
        ASSERT_TRUE(std::holds_alternative<SendFailure>(sent)) << std::get<HttpAnswer>(sent).status;
        const SendFailure& failure = std::get<SendFailure>(sent);
        EXPECT_EQ(failure.timed_out, c.timed_out) << failure.text;
        EXPECT_EQ(failure.answer_started, c.answer_started) << failure.text;
        EXPECT_FALSE(failure.text.empty());
        // Each request carries the token, and no failure text may repeat it, since such texts can
        // be shown or logged.
        EXPECT_EQ(failure.text.find("t0k-4"), std::string::npos);
    }
    // Sent again with a generous limit, so that the size and not the clock decides, and the text
    // must be the shared one, whichever library the build sends with.
    EXPECT_EQ(std::get<SendFailure>(client_for({.whole = 10s}).send({.url = AccountPeer::url() + "/large/"})).text,
              answer_too_large());
}

}  // namespace
}  // namespace hub::account_client
