/*
 * Checks account and settings code on a machine where no secret store answers, so the token falls
 * back to settings.json. The fixture points the environment at a temporary folder, and the tests
 * then go through LocalAccount and the settings store, often reading the file itself to see what
 * was really written. They cover which site a token belongs to, the file's permissions, what
 * forgetting an account removes, and reads on workers that overlap writes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <vector>

#include "account_client/account_requests.hpp"
#include "account_client/local_account.hpp"
#include "account_client/summary.hpp"
#include "config/configuration.hpp"
#include "dispatch/worker_pool.hpp"
#include "platform/secret_store.hpp"
#include "settings/settings_store.hpp"
#include "test_env.hpp"

// Without a Secret Service: no session bus at all. The real one (a keyring daemon on a bus of the test's
// own) is in tests/cli/account-token-store.test.js, which needs processes these tests do not start.

namespace hub {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Gives each test a config folder of its own and a session bus address that names a socket nobody
// made. The settings folder is created up front because some tests write settings.json directly,
// before any store call could create it.
class NoSecretService : public ::testing::Test {
protected:
    NoSecretService() {
        env.set("XDG_CONFIG_HOME", config_home.path())
            .set("XDG_RUNTIME_DIR", config_home.path() / "no-runtime")
            .set("DBUS_SESSION_BUS_ADDRESS",
                 std::optional<std::string>("unix:path=" + (config_home.path() / "no-bus").string()));
        fs::create_directories(settings_file().parent_path());
    }

    // Has to match the path LocalAccount uses by itself, since tests write here and read back
    // through the account, and the other way round.
    fs::path settings_file() const {
        return config_home.path() / config::configuration().identity.identifier / "settings.json";
    }

    // Members are destroyed in reverse order, so env goes before the folder its variables point
    // into.
    test::TempDir config_home;
    test::ScopedEnv env;
};

TEST_F(NoSecretService, EveryOperationAnswersThatThereIsNoStore) {
    const platform::SecretName name{
        .application = "test.ulvanor.hub", .name = "accountToken", .label = "test", .folder = config_home.path()};
    const Result<platform::SecretLookup> lookup = platform::look_up_secret(name, 3s);
    // Having no store is a successful answer with SecretStore::None, not an error.
    ASSERT_TRUE(lookup) << lookup.error();
    EXPECT_EQ(lookup->store, platform::SecretStore::None);
    EXPECT_FALSE(lookup->secret);
    // The fallback is Answered, the opposite of what is expected, so a failed call cannot pass for
    // None.
    EXPECT_EQ(platform::keep_secret(name, "t0ken", 3s).value_or(platform::SecretStore::Answered),
              platform::SecretStore::None);
    EXPECT_EQ(platform::remove_secret(name, 3s).value_or(platform::SecretStore::Answered), platform::SecretStore::None);
}

constexpr std::string_view site = "https://accounts.ulvanor.example";

TEST_F(NoSecretService, TheTokenGoesToTheOwnerOnlySettingsFileAndForgettingRemovesTheFourKeys) {
    const config::Configuration& configuration = config::configuration();
    account_client::LocalAccount account(configuration);
    ASSERT_TRUE(account.store("accountState", Json::parse(R"({"name":"Ada"})")));
    ASSERT_TRUE(account.store("accountCache", Json::parse(R"({"name":"Ada"})")));
    ASSERT_TRUE(account.store("accountName", "Ada"));
    ASSERT_TRUE(account.store("uiTheme", "dark"));
    ASSERT_TRUE(account.keep_token("t0ken-in-the-file", site));

    const Json kept = settings::load_settings(settings_file());
    EXPECT_EQ(kept["accountToken"], "t0ken-in-the-file");
    EXPECT_EQ(kept["accountTokenSite"], site);
    // The mask leaves the nine read, write and execute bits, which must come to 0600.
    EXPECT_EQ(fs::status(settings_file()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // A fresh object has nothing remembered from keep_token, so the token it returns must come
    // from the settings it loads.
    account_client::LocalAccount next_call(configuration);
    EXPECT_EQ(next_call.token(next_call.load_settings(), site).value_or("failed"), "t0ken-in-the-file");

    ASSERT_TRUE(account_client::forget_account(next_call, site));
    // The theme is no account key and has to survive; the comparison covers the whole file, so a
    // leftover accountTokenSite would fail it too.
    EXPECT_EQ(settings::load_settings(settings_file()), Json::parse(R"({"uiTheme":"dark"})"));
    account_client::LocalAccount after(configuration);
    // Failure and absence stay apart: an error turns into "failed", while a successful call
    // without a token gives nullopt.
    EXPECT_EQ(after.token(after.load_settings(), site).value_or("failed"), std::nullopt);
}

// The window writes settings on the main thread while account commands read them on workers: every read
// sees a whole file, holding what was there before the writes began, and no command fails for it.
TEST_F(NoSecretService, AccountCommandsOnWorkersReadWholeSettingsWhileTheMainThreadWritesThem) {
    const config::Configuration& configuration = config::configuration();
    ASSERT_TRUE(settings::store_setting(settings_file(), "uiKept", "kept"));
    constexpr int calls = 16;
    std::atomic<int> finished = 0;
    std::atomic<bool> writing = false;
    std::mutex mutex;
    std::vector<std::string> wrong;
    {
        dispatch::WorkerPool pool;
        for (int call = 0; call < calls; ++call) {
            // call is captured by value because the loop goes on changing it; the rest is shared
            // by reference and outlives the pool, which is declared in the inner block.
            pool.submit([&, call](std::stop_token) {
                writing.wait(false);  // the reads overlap the writes
                account_client::LocalAccount account(configuration);
                std::string kept;
                // A file seen half written or missing would lack uiKept and give "lost". The loop
                // stops there, so a later good read cannot hide it.
                for (int read = 0; read < 100 && kept != "lost"; ++read) {
                    kept = account.load_settings().value("uiKept", "lost");
                }
                // Even calls ask whoami and odd ones the summary. No token is stored, so the first
                // must answer status 0 with a null body and the second the sign_in_first error.
                const Result<Json> answer = call % 2 == 0 ? account_client::account_whoami(configuration)
                                                          : account_client::hub_account_summary(configuration);
                const std::string outcome = answer ? answer->dump() : answer.error();
                const std::string expected =
                    call % 2 == 0 ? R"({"status":0,"body":null})" : std::string(account_client::sign_in_first);
                {
                    // Workers gather mismatches under the lock and leave the verdict to the main
                    // thread.
                    std::lock_guard lock(mutex);
                    if (kept != "kept") wrong.push_back("uiKept read as \"" + kept + "\"");
                    if (outcome != expected) wrong.push_back(outcome);
                }
                // Comes after the last use of wrong, because the main thread takes this count as
                // the sign that a call is done.
                ++finished;
            });
        }
        // Writing goes on until all 16 calls are counted, however long they take, so reads do not
        // outlast the writes.
        for (int write = 0; finished.load() < calls; ++write) {
            ASSERT_TRUE(settings::store_setting(settings_file(), "uiTheme", write % 2 == 0 ? "dark" : "light"));
            // A null value removes the key. Write 0 stores "Ada" and writes 1 and 2 remove it, so
            // the file keeps changing length as well as content.
            ASSERT_TRUE(settings::store_setting(settings_file(), "accountName", write % 3 == 0 ? Json("Ada") : Json()));
            // Set after the first two writes; workers still waiting are released here, and those
            // that come later see true and do not wait.
            writing = true;
            writing.notify_all();
        }
    }
    // No lock is needed: the loop above ended when the last call had been counted, after its last
    // push.
    EXPECT_EQ(wrong, std::vector<std::string>{});
    EXPECT_EQ(settings::load_settings(settings_file())["uiKept"], "kept");
}

// A token is sent only to the site that issued it; one kept before sites were, in this folder, is the
// configured site's.
TEST_F(NoSecretService, ATokenInTheFileBelongsToTheSiteThatIssuedIt) {
    struct Case {
        const char* name;
        Json settings;
        // What token() must return when asked for `site`; nothing means the token is withheld, not
        // that the call fails.
        std::optional<std::string> for_site;
        bool forgotten_by_the_site;  // a 401 from `site` removes it
    };
    const Case cases[] = {
        {"issued by the site", Json{{"accountToken", "t"}, {"accountTokenSite", site}}, "t", true},
        {"issued by another site", Json{{"accountToken", "t"}, {"accountTokenSite", "http://127.0.0.1:18443"}},
         std::nullopt, false},
        {"kept before sites were", Json{{"accountToken", "t"}}, "t", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the account reads it.
        std::ofstream(settings_file()) << c.settings.dump();
        account_client::LocalAccount account(config::configuration());
        const Json settings = account.load_settings();
        EXPECT_EQ(account.token(settings, site).value_or("failed"), c.for_site);
        // Unlike token(), holds_token takes no site: it is true for another site's token as well.
        EXPECT_EQ(account.holds_token(settings).value_or(false), true);
        ASSERT_TRUE(account_client::forget_account(account, site));
        // In the second case the token was issued by another site, so forgetting the account for
        // `site` must leave it in the file.
        EXPECT_EQ(settings::load_settings(settings_file()).contains("accountToken"), !c.forgotten_by_the_site);
    }
}

TEST_F(NoSecretService, AnEmptyOrNonTextTokenIsNoToken) {
    account_client::LocalAccount account(config::configuration());
    for (const Json& value : {Json(""), Json(7), Json::object(), Json(nullptr)}) {
        SCOPED_TRACE(value.dump());
        Json settings = Json::object();
        settings["accountToken"] = value;
        EXPECT_EQ(account.token(settings, site).value_or("failed"), std::nullopt);
        // The fallback is true, so an error would fail the check instead of looking like "no
        // token".
        EXPECT_EQ(account.holds_token(settings).value_or(true), false);
    }
}

// A file holding the token is owner-only once it is read, whatever mode it was given; a damaged one is kept
// aside owner-only, and signing out takes the token out of the copy too.
TEST_F(NoSecretService, EveryFileThatHoldsTheTokenIsOwnerOnly) {
    const auto mode = [](const fs::path& file) { return fs::status(file).permissions() & fs::perms::all; };
    const fs::perms owner_only = fs::perms::owner_read | fs::perms::owner_write;
    // Mode 0644: others may read the file, which is what loading must correct when a token is
    // inside.
    const fs::perms loose = owner_only | fs::perms::group_read | fs::perms::others_read;
    account_client::LocalAccount account(config::configuration());

    std::ofstream(settings_file()) << R"({"uiTheme":"dark"})";
    fs::permissions(settings_file(), loose);
    (void)account.load_settings();
    EXPECT_EQ(mode(settings_file()), loose) << "a file without a token is left as it is";

    std::ofstream(settings_file()) << R"({"accountToken":"t0ken","uiTheme":"dark"})";
    fs::permissions(settings_file(), loose);
    // Loading alone tightens the mode; nothing is stored between this line and the check.
    EXPECT_EQ(account.load_settings()["uiTheme"], "dark");
    EXPECT_EQ(mode(settings_file()), owner_only);

    // Cut off before the theme's value, so it does not parse, yet the token's text is complete in
    // the bytes.
    std::ofstream(settings_file()) << R"({"accountToken":"t0ken","uiTheme":)";
    fs::permissions(settings_file(), loose);
    testing::internal::CaptureStderr();
    // This store finds the damaged file, sets it aside and writes a new one. Its message to stderr
    // is captured to keep the test output quiet.
    ASSERT_TRUE(account.store("uiTheme", "light"));
    testing::internal::GetCapturedStderr();
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(settings_file().parent_path())) {
        if (entry.path().filename().string().starts_with("settings.json.damaged-")) copies.push_back(entry.path());
    }
    // Has to stop the test on a mismatch, since copies[0] is used below.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(mode(copies[0]), owner_only);

    ASSERT_TRUE(account_client::forget_account(account, {}));
    // The token's text alone is emptied; the cut-off end stays as it was, because the copy is
    // there for recovery.
    EXPECT_EQ(test::read_file(copies[0]), R"({"accountToken":"","uiTheme":)");
    // Rewriting the copy must not loosen its mode.
    EXPECT_EQ(mode(copies[0]), owner_only);
}

}  // namespace
}  // namespace hub
