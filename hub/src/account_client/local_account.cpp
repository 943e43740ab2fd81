#include "account_client/local_account.hpp"

#include <array>

#include "settings/setting_keys.hpp"
#include "settings/settings_store.hpp"

namespace hub::account_client {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view token_key = settings::keys::account_token.name;

bool is_token(const Json& value) { return value.is_string() && !value.get_ref<const std::string&>().empty(); }

}  // namespace

platform::SecretName LocalAccount::secret_name(const config::Configuration& configuration, const fs::path& folder) {
    return {.application = configuration.identity.identifier,
            .name = std::string(token_key),
            .label = std::string(configuration.identity.product_name) + " account token",
            .folder = folder};
}

LocalAccount::LocalAccount(const config::Configuration& configuration)
    : file_(settings::settings_file_path(configuration)),
      secret_(secret_name(configuration, file_ ? file_->parent_path() : fs::path())) {}

Json LocalAccount::load_settings() const {
    if (!file_) return Json::object();
    return settings::load_settings(*file_);
}

Result<void> LocalAccount::store(std::string_view key, const Json& value) const {
    if (!file_) return fail(file_.error());
    return settings::store_setting(*file_, key, value);
}

std::optional<std::string> LocalAccount::token(const Json& settings) {
    if (const auto stored = settings.find(std::string(token_key)); stored != settings.end() && is_token(*stored)) {
        return stored->get<std::string>();
    }
    if (!store_usable()) return std::nullopt;
    Result<platform::SecretLookup> lookup = platform::look_up_secret(secret_, secret_store_wait);
    if (!lookup) {
        store_failure_ = lookup.error();
        return std::nullopt;
    }
    if (!lookup->secret || lookup->secret->empty()) return std::nullopt;
    return std::move(lookup->secret);
}

Result<void> LocalAccount::keep_token(std::string_view token) {
    if (store_usable()) {
        Result<platform::SecretStore> kept = platform::keep_secret(secret_, token, secret_store_wait);
        if (kept && *kept == platform::SecretStore::Answered) return store(token_key, nullptr);
        if (!kept) store_failure_ = kept.error();
    }
    return store(token_key, Json(std::string(token)));
}

Result<void> LocalAccount::forget_token() {
    Result<void> from_store;
    if (store_failure_) {
        from_store = fail("The account token could not be removed: " + *store_failure_);
    } else if (file_) {
        if (Result<platform::SecretStore> removed = platform::remove_secret(secret_, secret_store_wait); !removed) {
            store_failure_ = removed.error();
            from_store = fail("The account token could not be removed: " + removed.error());
        }
    }
    const Result<void> from_file = store(token_key, nullptr);
    HUB_TRY(from_store);
    return from_file;
}

Result<void> forget_account(LocalAccount& account) {
    HUB_TRY(account.forget_token());
    constexpr std::array remembered{settings::keys::account_state, settings::keys::account_cache,
                                    settings::keys::account_name};
    for (const settings::SettingKey& key : remembered) HUB_TRY(account.store(key.name, nullptr));
    return {};
}

}  // namespace hub::account_client
