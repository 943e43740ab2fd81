/*
 * Checks the Windows secret store through its three calls: keep, look up and remove. The tests
 * compare the answers with the file in a temporary folder, and plant files there themselves to see
 * how plain text and a value protected without a site are treated.
 */
#include <windows.h>

#include <dpapi.h>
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
    // An empty store still counts as Answered; None would mean that there is no store to ask.
    EXPECT_EQ(nothing->store, SecretStore::Answered);
    EXPECT_FALSE(nothing->secret);

    ASSERT_EQ(keep_secret(name, "first-t0ken", 3s).value_or(SecretStore::None), SecretStore::Answered);
    // Keeping again under the same name replaces the value, as the lookup below confirms.
    ASSERT_EQ(keep_secret(name, "second-t0ken", 3s).value_or(SecretStore::None), SecretStore::Answered);
    const std::string stored = test::read_file(file);
    EXPECT_FALSE(stored.empty());
    // Both values contain "t0ken", so one search covers them both.
    EXPECT_EQ(stored.find("t0ken"), std::string::npos) << "the file holds the value in clear";

    const Result<SecretLookup> found = look_up_secret(name, 3s);
    ASSERT_TRUE(found) << found.error();
    EXPECT_EQ(found->secret, "second-t0ken");

    ASSERT_EQ(remove_secret(name, 3s).value_or(SecretStore::None), SecretStore::Answered);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(look_up_secret(name, 3s)->secret);
    // Removal can be repeated: a missing file is a success.
    EXPECT_TRUE(remove_secret(name, 3s)) << "removing what is not there";
}

TEST(SecretStoreWin32, AFileThatIsNotAProtectedValueFails) {
    const test::TempDir folder;
    // The file has the right name but was not made by DPAPI, so it must give an error and not pass
    // for a missing secret.
    folder.write_file("accountToken.dpapi", "plain text, not a DPAPI blob");
    const SecretName name{
        .application = "test.ulvanor.hub", .name = "accountToken", .label = "test", .folder = folder.path()};
    const Result<SecretLookup> lookup = look_up_secret(name, 3s);
    ASSERT_FALSE(lookup);
    EXPECT_NE(lookup.error().find("(os error"), std::string::npos) << lookup.error();
}

// The folder's file holds one value and the site it was kept for: another site finds nothing and removes
// nothing; a value protected before sites were kept is the folder's, whichever site asks.
TEST(SecretStoreWin32, AValueIsFoundOnlyForTheSiteItWasKeptFor) {
    const test::TempDir folder;
    // The names differ in their site alone and share one folder, so they all lead to the same
    // file.
    const auto name_for = [&](std::string site) {
        return SecretName{.application = "test.ulvanor.hub",
                          .name = "accountToken",
                          .label = "test",
                          .folder = folder.path(),
                          .site = std::move(site)};
    };
    const SecretName first = name_for("https://a.example");
    const SecretName other = name_for("http://127.0.0.1:18443");
    const SecretName any = name_for("");
    const fs::path file = folder.path() / "accountToken.dpapi";

    ASSERT_EQ(keep_secret(first, "a-t0ken", 3s).value_or(SecretStore::None), SecretStore::Answered);
    EXPECT_EQ(look_up_secret(first, 3s)->secret, "a-t0ken");
    // The value exists but belongs to another site, which looks the same as no value and is no
    // error.
    EXPECT_EQ(look_up_secret(other, 3s)->secret, std::nullopt);
    EXPECT_EQ(look_up_secret(any, 3s)->secret, "a-t0ken");
    // Succeeds although it removes nothing, so the file has to be checked separately.
    ASSERT_TRUE(remove_secret(other, 3s));
    EXPECT_TRUE(fs::exists(file)) << "another site's removal took it";
    ASSERT_TRUE(remove_secret(any, 3s));
    EXPECT_FALSE(fs::exists(file));

    std::string legacy = "old-t0ken";
    // DATA_BLOB takes a pointer to non-const bytes, which is why legacy is not const. The size
    // leaves out the terminating NUL.
    DATA_BLOB in{static_cast<DWORD>(legacy.size()), reinterpret_cast<BYTE*>(legacy.data())};
    DATA_BLOB out{};
    // Calls DPAPI directly so that the protected bytes hold the bare value and no site. The flag
    // makes the call fail where it would otherwise show a prompt.
    ASSERT_TRUE(CryptProtectData(&in, L"test", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out));
    folder.write_file("accountToken.dpapi", std::string(reinterpret_cast<const char*>(out.pbData), out.cbData));
    // CryptProtectData allocated the output and the caller frees it, after write_file has taken
    // its copy.
    LocalFree(out.pbData);
    EXPECT_EQ(look_up_secret(other, 3s)->secret, "old-t0ken");
}

}  // namespace
}  // namespace hub::platform
