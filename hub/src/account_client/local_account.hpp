#pragma once
// What this machine keeps of the account: the token, and the remembered-account keys of the settings file.
//
// The token is kept in the system's secret store when one answers (the Secret Service; DPAPI on Windows),
// and only where none answers in the settings file under "accountToken", which is owner-only. It is read
// from the settings file first: a token is written there only when the store did not take it, so a copy
// there is the newer one (or one written before tokens went to the store, which is moved into the store
// when the next token is written).
//
// A token belongs to this configuration folder and to the site that issued it, and is sent to that site
// only: the store's item names both (another profile, the demo or a test, with a folder of its own, never
// finds it), and a copy in the settings file has its site beside it under "accountTokenSite". A copy there
// without one was written before sites were kept, in this folder, and is taken for the configured site.
//
// A store that cannot answer (locked, refused, silent) is a failure, never "no token": the commands say so
// instead of answering that nobody is signed in or that the token is gone.
//
// One LocalAccount lives for one command call. A store that failed once in the call is not asked again in
// it, so a silent store costs a call at most one bound.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "config/configuration.hpp"
#include "core/json.hpp"
#include "core/result.hpp"
#include "platform/secret_store.hpp"

namespace hub::account_client {

// How long a command waits for the secret store before it does without.
inline constexpr std::chrono::milliseconds secret_store_wait = std::chrono::seconds(3);

class LocalAccount {
public:
    explicit LocalAccount(const config::Configuration& configuration);

    // The settings object (empty when the file is missing or unreadable). A file that holds a token is made
    // owner-only, whatever mode it was given meanwhile.
    Json load_settings() const;

    // The token `site` issued (an address as account_site answers it), when one of at least one character
    // is kept; `settings` as load_settings gave them. Fails with "The account token could not be read: "
    // and the store's text.
    Result<std::optional<std::string>> token(const Json& settings, std::string_view site);

    // Whether a token is kept for any site.
    Result<bool> holds_token(const Json& settings);

    // Keeps `token`, issued by `site`, in the store and removes any copy from the settings file; with no
    // store that takes it, in the settings file. Fails with the settings store's text.
    Result<void> keep_token(std::string_view token, std::string_view site);

    // Removes the token `site` issued from the store and from the settings file; with `site` empty, every
    // site's, and its text from the damaged settings files kept aside too. Both stores are tried; fails with
    // the first failure (the store's when it was there but could not remove it, locked included).
    Result<void> forget_token(std::string_view site);

    // The settings file's key, set to `value` (null removes it).
    Result<void> store(std::string_view key, const Json& value) const;

    // Where the token of this configuration and site is kept in the secret store.
    static platform::SecretName secret_name(const config::Configuration& configuration,
                                            const std::filesystem::path& folder, std::string_view site);

private:
    bool store_usable() const { return file_.ok() && !store_failure_; }
    std::optional<std::string> file_token(const Json& settings, std::string_view site) const;
    Result<std::optional<std::string>> stored_token(std::string_view site);

    const config::Configuration& configuration_;
    Result<std::filesystem::path> file_;
    std::optional<std::string> store_failure_;
};

// Removes the token `site` issued (every site's when empty, as forget_token), then "accountState",
// "accountCache" and "accountName", in this order; the first failure stops the sequence and is the result.
Result<void> forget_account(LocalAccount& account, std::string_view site);

}  // namespace hub::account_client
