/*
 * Checks that recent_folder() extends LOCALAPPDATA without resolving its "..", and gives nothing
 * once that variable is unset, even with XDG_DATA_HOME set.
 */
#include "recent/logs.hpp"

#include <gtest/gtest.h>

#include "test_env.hpp"

namespace hub::recent {
namespace {

namespace fs = std::filesystem;

TEST(RecentFolder, IsLocalAppDataUnchangedOrNothing) {
    test::ScopedEnv env;
    env.set("LOCALAPPDATA", fs::path("relative/../Local"));
    EXPECT_EQ(recent_folder(), fs::path("relative/../Local") / "Ulvanor" / "recent");
    env.unset("LOCALAPPDATA").set("XDG_DATA_HOME", fs::path("/tmp"));
    EXPECT_EQ(recent_folder(), std::nullopt);
}

}  // namespace
}  // namespace hub::recent
