#include "sign_in/sign_in_commands.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "bridge/dispatcher.hpp"
#include "listener/loopback_listener.hpp"
#include "loopback_client.hpp"

namespace hub::sign_in {
namespace {

// A host ending while a sign-in waits for the browser (its window closed): the wait is told to stop and
// returns within its pause, so the pool's threads can be joined, and the port closes with it.
TEST(SignInCommands, APoolEndingStopsTheWait) {
    bridge::CommandTable table;
    register_commands(table);
    const bridge::Capability capability{.window_label = "main"};
    bridge::PendingSignIn pending;
    bridge::QueueLoop loop;
    std::optional<Result<Json>> begun;
    std::optional<Result<Json>> awaited;
    {
        bridge::WorkerPool pool;
        bridge::Dispatcher dispatcher(
            {.table = table, .capability = capability, .pending_sign_in = &pending, .loop = loop, .pool = pool});
        dispatcher.invoke({"begin_sign_in", Json::object(), nullptr}, [&](Result<Json> r) { begun.emplace(r); });
        loop.run_until([&] { return begun.has_value(); });
        ASSERT_TRUE(*begun) << begun->error();
        dispatcher.invoke({"await_sign_in", Json::object(), nullptr}, [&](Result<Json> r) { awaited.emplace(r); });
    }
    loop.run_until([&] { return awaited.has_value(); });
    ASSERT_FALSE(*awaited);
    EXPECT_EQ(awaited->error(), signin::stopped_text);
    EXPECT_TRUE(test::connection_refused(begun->value().get<std::uint16_t>()));
}

}  // namespace
}  // namespace hub::sign_in
