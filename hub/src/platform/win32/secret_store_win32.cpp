// DPAPI: the value is encrypted with a key derived from the user's logon credentials, so only this user
// on this machine can read it back, and the file holding it is worth nothing copied elsewhere.
// https://learn.microsoft.com/windows/win32/api/dpapi/nf-dpapi-cryptprotectdata
// Nothing here waits on another process, so the bound has nothing to cut short.

#include <windows.h>

#include <dpapi.h>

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

}  // namespace

Result<SecretLookup> look_up_secret(const SecretName& name, std::chrono::milliseconds) {
    const fs::path file = protected_file(name);
    if (!file_kind(file)) return SecretLookup{.store = SecretStore::Answered};
    HUB_TRY_DECLARE(bytes, read_whole_file(file, 0));
    DATA_BLOB in = blob_of(bytes.view());
    LocalBlob out;
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob)) {
        return last_os_failure();
    }
    return SecretLookup{.store = SecretStore::Answered, .secret = out.bytes()};
}

Result<SecretStore> keep_secret(const SecretName& name, std::string_view secret, std::chrono::milliseconds) {
    DATA_BLOB in = blob_of(secret);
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
    if (!DeleteFileW(protected_file(name).c_str())) {
        const int error = last_os_error();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return os_failure(error);
    }
    return SecretStore::Answered;
}

}  // namespace hub::platform
