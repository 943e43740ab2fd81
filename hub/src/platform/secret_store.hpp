#pragma once
// The system's store for a user's secrets: the Secret Service on Linux (through libsecret), and on Windows a
// value protected with the user's own logon credentials (DPAPI) in a file of the application's folder.
// One implementation per system (platform/posix/secret_store_posix.cpp, platform/win32/secret_store_win32.cpp).
// Failures as platform.hpp says; a failure here means a store was there and did not do what was asked (it
// refused, or it did not answer in time), while `SecretStore::None` means there is no store to ask at all.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace hub::platform {

// One secret of one application, kept for one configuration folder and one site. On Linux the item carries
// the attributes "application", "name", "folder" and "site" with these values (`secret-tool search
// application <application> name <name>` shows them); on Windows it is the file "<name>.dpapi" in `folder`,
// the site protected along with the value. An empty `site` stands for every site: a lookup then finds the
// folder's secret whichever site it was kept for, and a removal removes them all.
struct SecretName {
    std::string application{};       // the application identifier, "example.ulvanor.hub"
    std::string name{};              // "accountToken"
    std::string label{};             // what a keyring manager shows for the item
    std::filesystem::path folder{};  // the application's own configuration folder
    std::string site{};              // the address of the site the secret was issued by
};

enum class SecretStore {
    Answered,  // a store was there and did what was asked
    None,      // no store to ask: no session bus, or nothing on it that provides the Secret Service
};

struct SecretLookup {
    SecretStore store = SecretStore::None;
    std::optional<std::string> secret{};  // nothing when the store holds nothing under that name
};

// Each operation waits at most `bound` for the store: a bus that accepts a connection and never answers
// fails with secret_store_silent_message once `bound` has passed instead of holding the caller. A store
// never prompts the person: a secret it holds locked (a locked keyring) fails with
// secret_store_locked_message, for lookups and removals alike, instead of reading as no secret.
Result<SecretLookup> look_up_secret(const SecretName& name, std::chrono::milliseconds bound);

// Replaces whatever the store held under that name.
Result<SecretStore> keep_secret(const SecretName& name, std::string_view secret, std::chrono::milliseconds bound);

// Removing a secret the store does not hold succeeds.
Result<SecretStore> remove_secret(const SecretName& name, std::chrono::milliseconds bound);

// Failure texts begin in lower case: callers say what could not be done first.
inline constexpr std::string_view secret_store_silent_message = "the secret store did not answer in time";
inline constexpr std::string_view secret_store_locked_message = "the secret store is locked";

}  // namespace hub::platform
