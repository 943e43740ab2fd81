#include "sign_in/sign_in_commands.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "dispatch/dispatcher.hpp"
#include "loopback_client.hpp"
#include "sign_in_listener/loopback_listener.hpp"

namespace hub::sign_in {
namespace {

// A host ending while a sign-in waits for the browser (its window closed): the wait is told to stop and
// returns within its pause, so the pool's threads can be joined, and the port closes with it.
TEST(SignInCommands, APoolEndingStopsTheWait) {
    PendingSignIn pending;
    bridge::CommandTable table;
    register_commands(table, pending);
    const dispatch::Capability capability{.window_label = "main"};
    dispatch::QueueLoop loop;
    std::optional<Result<Json>> begun;
    std::optional<Result<Json>> awaited;
    {
        dispatch::WorkerPool pool;
        dispatch::Dispatcher dispatcher({.table = table, .capability = capability, .loop = loop, .pool = pool});
        dispatcher.invoke({"begin_sign_in", Json::object(), nullptr}, [&](Result<Json> r) { begun.emplace(r); });
        loop.run_until([&] { return begun.has_value(); });
        ASSERT_TRUE(*begun) << begun->error();
        dispatcher.invoke({"await_sign_in", Json::object(), nullptr}, [&](Result<Json> r) { awaited.emplace(r); });
    }
    loop.run_until([&] { return awaited.has_value(); });
    ASSERT_FALSE(*awaited);
    EXPECT_EQ(awaited->error(), sign_in_listener::stopped_text);
    EXPECT_TRUE(test::connection_refused(begun->value().get<std::uint16_t>()));
}

}  // namespace
}  // namespace hub::sign_in
