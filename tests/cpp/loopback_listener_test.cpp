#include "sign_in_listener/loopback_listener.hpp"

#include <gtest/gtest.h>

#include <future>
#include <string>

#include "loopback_client.hpp"
#include "sign_in_listener/callback_page.hpp"

namespace hub::sign_in_listener {
namespace {

using test::LoopbackClient;

// The wait runs on a thread of its own while the test plays the browser.
class Waiting {
public:
    explicit Waiting(std::stop_token stop = {}, WaitLimits limits = {}) {
        Result<BoundListener> bound = bind_loopback_listener();
        if (!bound) throw std::runtime_error(bound.error());
        port = bound->port;
        outcome_ = std::async(std::launch::async, [listener = std::move(bound->listener), stop, limits]() mutable {
            return wait_for_callback(std::move(listener), stop, limits);
        });
    }

    Result<Callback> outcome() { return outcome_.get(); }

    std::uint16_t port = 0;

private:
    std::future<Result<Callback>> outcome_;
};

// What the port answers to `request`.
std::string answer_to(std::uint16_t port, const std::string& request) {
    LoopbackClient client(port);
    client.send(request);
    return client.receive_all();
}

TEST(LoopbackListener, ABrowserComingBackWithACodeEndsTheWait) {
    Waiting waiting;
    EXPECT_GT(waiting.port, 0);
    EXPECT_EQ(answer_to(waiting.port, "GET /callback?code=abc&state=xyz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"),
              callback_response(SignedIn::Yes));
    const Result<Callback> outcome = waiting.outcome();
    ASSERT_TRUE(outcome) << outcome.error();
    EXPECT_EQ(*outcome, (Callback{"abc", "xyz", std::nullopt}));
    EXPECT_TRUE(test::connection_refused(waiting.port));
}

TEST(LoopbackListener, StrayConnectionsGetTheStoppedPageAndTheWaitGoesOn) {
    // A short read limit, so that the silent connection is given up quickly.
    Waiting waiting({}, {.read = std::chrono::milliseconds(300)});
    { LoopbackClient closed_at_once(waiting.port); }
    struct Stray {
        std::string name;
        std::string request;
    };
    const Stray strays[] = {
        {"no query", "GET /callback HTTP/1.1\r\n\r\n"},
        {"an icon", "GET /favicon.ico HTTP/1.1\r\n\r\n"},
        {"state alone", "GET /callback?state=s HTTP/1.1\r\n\r\n"},
        {"not UTF-8", "GET /callback?code=\xFF\xFE HTTP/1.1\r\n\r\n"},
        {"an empty line", "\r\n"},
        {"a line cut short, then silence", "GET /callback?code=abc"},
        {"silent", ""},
        {"a TLS greeting", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xFC\x03\x03", 11)},
    };
    for (const Stray& stray : strays) {
        SCOPED_TRACE(stray.name);
        LoopbackClient client(waiting.port);
        client.send(stray.request);
        EXPECT_EQ(client.receive_all(), callback_response(SignedIn::No));
    }
    EXPECT_EQ(answer_to(waiting.port, "GET /callback?error=access_denied&state=s HTTP/1.1\r\n\r\n"),
              callback_response(SignedIn::No));
    const Result<Callback> outcome = waiting.outcome();
    ASSERT_TRUE(outcome) << outcome.error();
    EXPECT_EQ(*outcome, (Callback{std::nullopt, "s", "access_denied"}));
}

TEST(LoopbackListener, TheWaitEndsAtItsDeadlineOrWhenStopped) {
    Waiting timing_out({}, {.overall = std::chrono::milliseconds(200)});
    Result<Callback> timed_out = timing_out.outcome();
    ASSERT_FALSE(timed_out);
    EXPECT_EQ(timed_out.error(), timed_out_text);
    EXPECT_TRUE(test::connection_refused(timing_out.port));

    std::stop_source stop;
    Waiting stopping(stop.get_token());
    stop.request_stop();
    Result<Callback> stopped = stopping.outcome();
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error(), stopped_text);
    EXPECT_TRUE(test::connection_refused(stopping.port));
}

}  // namespace
}  // namespace hub::sign_in_listener
