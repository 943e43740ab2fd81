// DPAPI: the value is encrypted with a key derived from the user's logon credentials, so only this user
// on this machine can read it back, and the file holding it is worth nothing copied elsewhere.
// https://learn.microsoft.com/windows/win32/api/dpapi/nf-dpapi-cryptprotectdata
// Nothing here waits on another process, so the bound has nothing to cut short, and nothing is ever locked.
//
// The file is the folder's own; the site it was kept for is protected with the value, as the site's text,
// a line feed, then the value. A value protected without one (written before sites were kept) is taken as
// it is, for whichever site asks: it never left its folder.

#include <windows.h>

#include <dpapi.h>

#include <optional>
#include <string>

#include "platform/config_files.hpp"
#include "platform/files.hpp"
#include "platform/os_error.hpp"
#include "platform/secret_store.hpp"

namespace hub::platform {

namespace fs = std::filesystem;

namespace {

fs::path protected_file(const SecretName& name) { return name.folder / fs::path(name.name + ".dpapi"); }

DATA_BLOB blob_of(std::string_view bytes) {
    return {static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

struct LocalBlob {
    DATA_BLOB blob{};
    ~LocalBlob() {
        if (blob.pbData != nullptr) {
            SecureZeroMemory(blob.pbData, blob.cbData);
            LocalFree(blob.pbData);
        }
    }
    std::string bytes() const { return {reinterpret_cast<const char*>(blob.pbData), blob.cbData}; }
};

struct Protected {
    std::optional<std::string> site;  // nothing for a value kept without one
    std::string value;
};

Protected split_protected(std::string bytes) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string::npos) return {.site = std::nullopt, .value = std::move(bytes)};
    return {.site = bytes.substr(0, end), .value = bytes.substr(end + 1)};
}

// The value in `file` and the site it was kept for.
Result<std::optional<Protected>> read_protected(const fs::path& file) {
    if (!file_kind(file)) return std::optional<Protected>();
    HUB_TRY_DECLARE(bytes, read_whole_file(file, 0));
    DATA_BLOB in = blob_of(bytes.view());
    LocalBlob out;
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob)) {
        return last_os_failure();
    }
    return std::optional<Protected>(split_protected(out.bytes()));
}

bool kept_for(const Protected& kept, const SecretName& name) {
    return name.site.empty() || !kept.site || *kept.site == name.site;
}

}  // namespace

Result<SecretLookup> look_up_secret(const SecretName& name, std::chrono::milliseconds) {
    HUB_TRY_DECLARE(kept, read_protected(protected_file(name)));
    if (!kept || !kept_for(*kept, name)) return SecretLookup{.store = SecretStore::Answered};
    return SecretLookup{.store = SecretStore::Answered, .secret = std::move(kept->value)};
}

Result<SecretStore> keep_secret(const SecretName& name, std::string_view secret, std::chrono::milliseconds) {
    const std::string with_site = name.site + "\n" + std::string(secret);
    DATA_BLOB in = blob_of(with_site);
    LocalBlob out;
    const std::wstring description(name.label.begin(), name.label.end());
    if (!CryptProtectData(&in, description.c_str(), nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob)) {
        return last_os_failure();
    }
    const fs::path file = protected_file(name);
    fs::path part = file;
    part += L".part";
    HUB_TRY(replace_file_durably(file, part, out.bytes()));
    return SecretStore::Answered;
}

Result<SecretStore> remove_secret(const SecretName& name, std::chrono::milliseconds) {
    // Another site's value stays; one that cannot be read any more is of no use to any site.
    if (!name.site.empty()) {
        const Result<std::optional<Protected>> kept = read_protected(protected_file(name));
        if (kept && *kept && !kept_for(**kept, name)) return SecretStore::Answered;
    }
    if (!DeleteFileW(protected_file(name).c_str())) {
        const int error = last_os_error();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return os_failure(error);
    }
    return SecretStore::Answered;
}

}  // namespace hub::platform
