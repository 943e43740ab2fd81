#include "account_client/local_account.hpp"

#include <array>

#include "platform/config_files.hpp"
#include "settings/setting_keys.hpp"
#include "settings/settings_store.hpp"

namespace hub::account_client {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view token_key = settings::keys::account_token.name;
// Beside a token in the settings file: the address of the site that issued it.
constexpr std::string_view token_site_key = settings::keys::account_token_site.name;

bool is_token(const Json& value) { return value.is_string() && !value.get_ref<const std::string&>().empty(); }

// Which site the settings file's copy of the token was issued by; nothing when it does not say.
std::optional<std::string> file_token_site(const Json& settings) {
    const auto site = settings.find(std::string(token_site_key));
    if (site == settings.end() || !site->is_string()) return std::nullopt;
    return site->get<std::string>();
}

}  // namespace

platform::SecretName LocalAccount::secret_name(const config::Configuration& configuration, const fs::path& folder,
                                               std::string_view site) {
    // What a keyring manager shows: whose token it is, for which site, and which configuration keeps it.
    std::string label = std::string(configuration.identity.product_name) + " account token";
    if (!site.empty()) label += " for " + std::string(site);
    label += " (" + folder.string() + ")";
    return {.application = configuration.identity.identifier,
            .name = std::string(token_key),
            .label = std::move(label),
            .folder = folder,
            .site = std::string(site)};
}

LocalAccount::LocalAccount(const config::Configuration& configuration)
    : configuration_(configuration), file_(settings::settings_file_path(configuration)) {}

Json LocalAccount::load_settings() const {
    if (!file_) return Json::object();
    Json settings = settings::load_settings(*file_);
    // Modes given by hand or by an older version stay loose only until the token is next read. Reading
    // goes on when the mode cannot be changed (the file is not ours).
    if (const auto stored = settings.find(std::string(token_key)); stored != settings.end() && is_token(*stored)) {
        (void)platform::make_owner_only(*file_);
    }
    return settings;
}

Result<void> LocalAccount::store(std::string_view key, const Json& value) const {
    if (!file_) return fail(file_.error());
    return settings::store_setting(*file_, key, value);
}

std::optional<std::string> LocalAccount::file_token(const Json& settings, std::string_view site) const {
    const auto stored = settings.find(std::string(token_key));
    if (stored == settings.end() || !is_token(*stored)) return std::nullopt;
    const std::optional<std::string> issuer = file_token_site(settings);
    if (!site.empty() && issuer && *issuer != site) return std::nullopt;
    return stored->get<std::string>();
}

Result<std::optional<std::string>> LocalAccount::stored_token(std::string_view site) {
    if (!file_) return std::optional<std::string>();
    if (store_failure_) return fail("The account token could not be read: " + *store_failure_);
    Result<platform::SecretLookup> lookup =
        platform::look_up_secret(secret_name(configuration_, file_->parent_path(), site), secret_store_wait);
    if (!lookup) {
        store_failure_ = lookup.error();
        return fail("The account token could not be read: " + lookup.error());
    }
    if (!lookup->secret || lookup->secret->empty()) return std::optional<std::string>();
    return std::move(lookup->secret);
}

Result<std::optional<std::string>> LocalAccount::token(const Json& settings, std::string_view site) {
    if (std::optional<std::string> copy = file_token(settings, site)) return copy;
    return stored_token(site);
}

Result<bool> LocalAccount::holds_token(const Json& settings) {
    if (file_token(settings, {})) return true;
    HUB_TRY_DECLARE(stored, stored_token({}));
    return stored.has_value();
}

Result<void> LocalAccount::keep_token(std::string_view token, std::string_view site) {
    if (store_usable()) {
        Result<platform::SecretStore> kept =
            platform::keep_secret(secret_name(configuration_, file_->parent_path(), site), token, secret_store_wait);
        if (kept && *kept == platform::SecretStore::Answered) {
            HUB_TRY(store(token_key, nullptr));
            return store(token_site_key, nullptr);
        }
        if (!kept) store_failure_ = kept.error();
    }
    // The site first: a token found without one would be taken for the configured site.
    HUB_TRY(store(token_site_key, Json(std::string(site))));
    return store(token_key, Json(std::string(token)));
}

Result<void> LocalAccount::forget_token(std::string_view site) {
    Result<void> from_store;
    if (store_failure_) {
        from_store = fail("The account token could not be removed: " + *store_failure_);
    } else if (file_) {
        const platform::SecretName name = secret_name(configuration_, file_->parent_path(), site);
        if (Result<platform::SecretStore> removed = platform::remove_secret(name, secret_store_wait); !removed) {
            store_failure_ = removed.error();
            from_store = fail("The account token could not be removed: " + removed.error());
        }
    }
    // The file's key goes whatever it holds, unless it is a token another site issued.
    const Json settings = load_settings();
    Result<void> from_file;
    if (!file_token(settings, {}) || file_token(settings, site)) {
        from_file = store(token_key, nullptr);
        if (from_file) from_file = store(token_site_key, nullptr);
    }
    if (site.empty() && file_ && from_file) from_file = settings::remove_from_kept_aside(*file_, token_key);
    HUB_TRY(from_store);
    return from_file;
}

Result<void> forget_account(LocalAccount& account, std::string_view site) {
    HUB_TRY(account.forget_token(site));
    constexpr std::array remembered{settings::keys::account_state, settings::keys::account_cache,
                                    settings::keys::account_name};
    for (const settings::SettingKey& key : remembered) HUB_TRY(account.store(key.name, nullptr));
    return {};
}

}  // namespace hub::account_client
