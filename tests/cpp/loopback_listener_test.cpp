#include "sign_in_listener/loopback_listener.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "loopback_client.hpp"
#include "sign_in_listener/callback_page.hpp"

namespace hub::sign_in_listener {
namespace {

using test::LoopbackClient;

// The wait runs on a thread of its own while the test plays the browser. A test that fails early stops it.
class Waiting {
public:
    explicit Waiting(WaitLimits limits = {}) {
        Result<BoundListener> bound = bind_loopback_listener();
        if (!bound) throw std::runtime_error(bound.error());
        port = bound->port;
        outcome_ = std::async(std::launch::async,
                              [listener = std::move(bound->listener), stop = stop_.get_token(), limits]() mutable {
                                  return wait_for_callback(std::move(listener), stop, limits);
                              });
    }
    ~Waiting() { stop_.request_stop(); }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

    Result<Callback> outcome() { return outcome_.get(); }
    // Whether the wait has ended by `limit` from now.
    bool ended_within(std::chrono::milliseconds limit) { return outcome_.wait_for(limit) == std::future_status::ready; }
    void stop() { stop_.request_stop(); }

    std::uint16_t port = 0;

private:
    std::stop_source stop_;
    std::future<Result<Callback>> outcome_;
};

// What the port answers to `request`.
std::string answer_to(std::uint16_t port, const std::string& request) {
    LoopbackClient client(port);
    client.send(request);
    return client.receive_all();
}

// A client that sends `line` one byte at a time, `every` apart, as long as the listener keeps the
// connection open, and notes what the listener answered. Its reading goes on by itself: a test that fails
// early does not wait for it.
class Dribbler {
public:
    Dribbler(std::uint16_t port, std::string line, std::chrono::milliseconds every)
        : client_(std::make_shared<LoopbackClient>(port)) {
        sending_ = std::thread([this, line = std::move(line), every] {
            try {
                for (const char byte : line) {
                    if (done_) return;
                    client_->send(std::string_view(&byte, 1));
                    std::this_thread::sleep_for(every);
                }
            } catch (const std::runtime_error&) {
                // The listener closed the connection.
            }
        });
        std::packaged_task<std::string()> receiving([client = client_] { return client->receive_all(); });
        answer_ = receiving.get_future();
        std::thread(std::move(receiving)).detach();
    }
    ~Dribbler() {
        done_ = true;
        sending_.join();
    }
    Dribbler(const Dribbler&) = delete;
    Dribbler& operator=(const Dribbler&) = delete;

    // Everything the listener sent before it closed the connection.
    std::string answer() { return answer_.get(); }

private:
    std::shared_ptr<LoopbackClient> client_;
    std::atomic<bool> done_ = false;
    std::thread sending_;
    std::future<std::string> answer_;
};

using std::chrono::milliseconds;
using std::chrono::seconds;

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
    // A short time for the line, so that the silent connection is given up quickly.
    Waiting waiting({.line = milliseconds(300)});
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

// A local program that sends its request line slowly, or not at all, holds nothing up: its line has its time
// as a whole, and the connections are read side by side.
TEST(LoopbackListener, ARequestLineHasItsTimeAsAWhole) {
    Waiting waiting({.line = milliseconds(600)});
    // Well under a second between bytes, and the whole line would take about 3 s.
    Dribbler dribbler(waiting.port, "GET /callback?code=slow HTTP/1.1\r\n", milliseconds(100));
    EXPECT_EQ(dribbler.answer(), callback_response(SignedIn::No));
    EXPECT_FALSE(waiting.ended_within(milliseconds(0)));
    EXPECT_EQ(answer_to(waiting.port, "GET /callback?code=real HTTP/1.1\r\n\r\n"), callback_response(SignedIn::Yes));
    const Result<Callback> outcome = waiting.outcome();
    ASSERT_TRUE(outcome) << outcome.error();
    EXPECT_EQ(outcome->code, "real");
}

TEST(LoopbackListener, SilentAndSlowConnectionsHoldBackNoOther) {
    // Each of them would hold the wait for a minute if connections were read one after another.
    Waiting waiting({.line = seconds(60)});
    std::vector<std::unique_ptr<LoopbackClient>> silent;
    for (int i = 0; i < 20; ++i) silent.push_back(std::make_unique<LoopbackClient>(waiting.port));
    Dribbler dribbler(waiting.port, "GET /callback?code=slow HTTP/1.1\r\n", milliseconds(200));

    EXPECT_EQ(answer_to(waiting.port, "GET /callback?code=real&state=s HTTP/1.1\r\n\r\n"),
              callback_response(SignedIn::Yes));
    ASSERT_TRUE(waiting.ended_within(seconds(30))) << "the browser's request waited behind the others";
    const Result<Callback> outcome = waiting.outcome();
    ASSERT_TRUE(outcome) << outcome.error();
    EXPECT_EQ(*outcome, (Callback{"real", "s", std::nullopt}));
    // The others are turned away as the wait ends.
    for (const auto& client : silent) EXPECT_EQ(client->receive_all(), callback_response(SignedIn::No));
    EXPECT_EQ(dribbler.answer(), callback_response(SignedIn::No));
}

TEST(LoopbackListener, BeyondItsBoundTheOldestConnectionIsTurnedAway) {
    Waiting waiting({.line = seconds(10), .connections = 3});
    std::vector<std::unique_ptr<LoopbackClient>> silent;
    for (int i = 0; i < 4; ++i) silent.push_back(std::make_unique<LoopbackClient>(waiting.port));
    // The fourth made room by closing the first, long before its line was due.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(silent.front()->receive_all(), callback_response(SignedIn::No));
    EXPECT_LT(std::chrono::steady_clock::now() - started, seconds(5)) << "it was kept until its line was due";

    EXPECT_EQ(answer_to(waiting.port, "GET /?code=c HTTP/1.1\r\n\r\n"), callback_response(SignedIn::Yes));
    const Result<Callback> outcome = waiting.outcome();
    ASSERT_TRUE(outcome) << outcome.error();
    EXPECT_EQ(outcome->code, "c");
}

// The deadline and the stop request are watched while a connection is being read, not only between
// connections: a line that never ends holds neither.
TEST(LoopbackListener, TheWaitEndsAtItsDeadlineOrWhenStopped) {
    {
        Waiting timing_out({.overall = seconds(1), .line = seconds(60)});
        const auto started = std::chrono::steady_clock::now();
        Dribbler dribbler(timing_out.port, std::string(request_line_limit, 'a'), milliseconds(100));
        Result<Callback> timed_out = timing_out.outcome();
        ASSERT_FALSE(timed_out);
        EXPECT_EQ(timed_out.error(), timed_out_text);
        EXPECT_LT(std::chrono::steady_clock::now() - started, seconds(2)) << "the deadline did not hold to the second";
        EXPECT_EQ(dribbler.answer(), callback_response(SignedIn::No));
        EXPECT_TRUE(test::connection_refused(timing_out.port));
    }
    {
        Waiting stopping({.line = seconds(60)});
        Dribbler dribbler(stopping.port, std::string(request_line_limit, 'a'), milliseconds(100));
        EXPECT_FALSE(stopping.ended_within(milliseconds(300)));
        stopping.stop();
        ASSERT_TRUE(stopping.ended_within(seconds(5))) << "the stop request waited for the connection";
        Result<Callback> stopped = stopping.outcome();
        ASSERT_FALSE(stopped);
        EXPECT_EQ(stopped.error(), stopped_text);
        EXPECT_TRUE(test::connection_refused(stopping.port));
    }
}

TEST(LoopbackListener, TheWaitEndsAtItsDeadlineOrWhenStoppedWithNobodyThere) {
    Waiting timing_out({.overall = milliseconds(200)});
    Result<Callback> timed_out = timing_out.outcome();
    ASSERT_FALSE(timed_out);
    EXPECT_EQ(timed_out.error(), timed_out_text);
    EXPECT_TRUE(test::connection_refused(timing_out.port));

    Waiting stopping;
    stopping.stop();
    Result<Callback> stopped = stopping.outcome();
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error(), stopped_text);
    EXPECT_TRUE(test::connection_refused(stopping.port));
}

}  // namespace
}  // namespace hub::sign_in_listener
