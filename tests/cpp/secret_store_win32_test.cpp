#include <gtest/gtest.h>

#include "platform/secret_store.hpp"
#include "test_env.hpp"

// DPAPI under Wine: the value is protected for this user, kept in "<name>.dpapi" in the given folder.

namespace hub::platform {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST(SecretStoreWin32, KeepsReadsReplacesAndRemovesAProtectedValue) {
    const test::TempDir folder;
    const SecretName name{.application = "test.ulvanor.hub",
                          .name = "accountToken",
                          .label = "Ulvanor Hub test",
                          .folder = folder.path()};
    const fs::path file = folder.path() / "accountToken.dpapi";

    const Result<SecretLookup> nothing = look_up_secret(name, 3s);
    ASSERT_TRUE(nothing) << nothing.error();
    EXPECT_EQ(nothing->store, SecretStore::Answered);
    EXPECT_FALSE(nothing->secret);

    ASSERT_EQ(keep_secret(name, "first-t0ken", 3s).value_or(SecretStore::None), SecretStore::Answered);
    ASSERT_EQ(keep_secret(name, "second-t0ken", 3s).value_or(SecretStore::None), SecretStore::Answered);
    const std::string stored = test::read_file(file);
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(stored.find("t0ken"), std::string::npos) << "the file holds the value in clear";

    const Result<SecretLookup> found = look_up_secret(name, 3s);
    ASSERT_TRUE(found) << found.error();
    EXPECT_EQ(found->secret, "second-t0ken");

    ASSERT_EQ(remove_secret(name, 3s).value_or(SecretStore::None), SecretStore::Answered);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(look_up_secret(name, 3s)->secret);
    EXPECT_TRUE(remove_secret(name, 3s)) << "removing what is not there";
}

TEST(SecretStoreWin32, AFileThatIsNotAProtectedValueFails) {
    const test::TempDir folder;
    folder.write_file("accountToken.dpapi", "plain text, not a DPAPI blob");
    const SecretName name{
        .application = "test.ulvanor.hub", .name = "accountToken", .label = "test", .folder = folder.path()};
    const Result<SecretLookup> lookup = look_up_secret(name, 3s);
    ASSERT_FALSE(lookup);
    EXPECT_NE(lookup.error().find("(os error"), std::string::npos) << lookup.error();
}

}  // namespace
}  // namespace hub::platform
