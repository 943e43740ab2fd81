#include <gtest/gtest.h>

#include "account_client/local_account.hpp"
#include "config/configuration.hpp"
#include "platform/secret_store.hpp"
#include "settings/settings_store.hpp"
#include "test_env.hpp"

// Without a Secret Service: no session bus at all. The real one (a keyring daemon on a bus of the test's
// own) is in tests/cli/account-token-store.test.js, which needs processes these tests do not start.

namespace hub {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class NoSecretService : public ::testing::Test {
protected:
    NoSecretService() {
        env.set("XDG_CONFIG_HOME", config_home.path())
            .set("XDG_RUNTIME_DIR", config_home.path() / "no-runtime")
            .set("DBUS_SESSION_BUS_ADDRESS",
                 std::optional<std::string>("unix:path=" + (config_home.path() / "no-bus").string()));
    }

    fs::path settings_file() const {
        return config_home.path() / config::configuration().identity.identifier / "settings.json";
    }

    test::TempDir config_home;
    test::ScopedEnv env;
};

TEST_F(NoSecretService, EveryOperationAnswersThatThereIsNoStore) {
    const platform::SecretName name{
        .application = "test.ulvanor.hub", .name = "accountToken", .label = "test", .folder = config_home.path()};
    const Result<platform::SecretLookup> lookup = platform::look_up_secret(name, 3s);
    ASSERT_TRUE(lookup) << lookup.error();
    EXPECT_EQ(lookup->store, platform::SecretStore::None);
    EXPECT_FALSE(lookup->secret);
    EXPECT_EQ(platform::keep_secret(name, "t0ken", 3s).value_or(platform::SecretStore::Answered),
              platform::SecretStore::None);
    EXPECT_EQ(platform::remove_secret(name, 3s).value_or(platform::SecretStore::Answered), platform::SecretStore::None);
}

TEST_F(NoSecretService, TheTokenGoesToTheOwnerOnlySettingsFileAndForgettingRemovesTheFourKeys) {
    const config::Configuration& configuration = config::configuration();
    account_client::LocalAccount account(configuration);
    ASSERT_TRUE(account.store("accountState", Json::parse(R"({"name":"Ada"})")));
    ASSERT_TRUE(account.store("accountCache", Json::parse(R"({"name":"Ada"})")));
    ASSERT_TRUE(account.store("accountName", "Ada"));
    ASSERT_TRUE(account.store("uiTheme", "dark"));
    ASSERT_TRUE(account.keep_token("t0ken-in-the-file"));

    EXPECT_EQ(settings::load_settings(settings_file())["accountToken"], "t0ken-in-the-file");
    EXPECT_EQ(fs::status(settings_file()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    account_client::LocalAccount next_call(configuration);
    EXPECT_EQ(next_call.token(next_call.load_settings()), "t0ken-in-the-file");

    ASSERT_TRUE(account_client::forget_account(next_call));
    EXPECT_EQ(settings::load_settings(settings_file()), Json::parse(R"({"uiTheme":"dark"})"));
    account_client::LocalAccount after(configuration);
    EXPECT_FALSE(after.token(after.load_settings()));
}

TEST_F(NoSecretService, AnEmptyOrNonTextTokenIsNoToken) {
    account_client::LocalAccount account(config::configuration());
    for (const Json& value : {Json(""), Json(7), Json::object(), Json(nullptr)}) {
        SCOPED_TRACE(value.dump());
        Json settings = Json::object();
        settings["accountToken"] = value;
        EXPECT_FALSE(account.token(settings));
    }
}

}  // namespace
}  // namespace hub
