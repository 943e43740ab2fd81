#include <windows.h>

#include <shlobj.h>

#include <cstdint>

#include "platform/config_files.hpp"
#include "platform/os_error.hpp"

namespace hub::platform {

namespace fs = std::filesystem;

Result<fs::path> roaming_config_folder() {
    PWSTR folder = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder);
    if (FAILED(result)) {
        CoTaskMemFree(folder);
        return os_failure(static_cast<int>(result));
    }
    fs::path path(folder);
    CoTaskMemFree(folder);
    return path;
}

namespace {

// Writes the bytes to the open file and flushes them to the disk.
Result<void> write_durably(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD chunk = bytes.size() > 1u << 30 ? 1u << 30 : static_cast<DWORD>(bytes.size());
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return last_os_failure();
        bytes.remove_prefix(written);
    }
    if (!FlushFileBuffers(file)) return last_os_failure();
    return {};
}

}  // namespace

Result<void> replace_file_durably(const fs::path& target, const fs::path& temporary, std::string_view bytes) {
    // Whatever has the temporary's name (what an interrupted write left, a link someone planted) loses the
    // name, which touches nothing a link points to; the file is then made new (CREATE_NEW, the link itself
    // and not its target if one is planted again in between), so it can only be ours. The roaming folder
    // is already private to the user; the file inherits its access rules.
    if (!DeleteFileW(temporary.c_str()) && last_os_error() != ERROR_FILE_NOT_FOUND) return last_os_failure();
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return last_os_failure();
    const Result<void> written = write_durably(file, bytes);
    CloseHandle(file);
    HUB_TRY(written);
    // WRITE_THROUGH: the call returns once the rename is on the disk.
    if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return last_os_failure();
    }
    return {};
}

Result<void> make_owner_only(const fs::path&) { return {}; }

Result<Renamed> rename_without_replacing(const fs::path& from, const fs::path& to) {
    // Without MOVEFILE_REPLACE_EXISTING an existing `to` makes the call fail.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return Renamed::Done;
    const int error = last_os_error();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return Renamed::NameTaken;
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return Renamed::NothingThere;
    return os_failure(error);
}

Result<FileLock> FileLock::acquire(const fs::path& lock_file) {
    // A link (any reparse point) is opened itself rather than followed, then refused. It is not removed
    // either: the file may be another writer's lock, and a lock file that loses its name while held lets
    // a second writer in.
    HANDLE file = CreateFileW(lock_file.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return last_os_failure();
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information)) {
        const int error = last_os_error();
        CloseHandle(file);
        return os_failure(error);
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        CloseHandle(file);
        return os_failure(ERROR_CANT_RESOLVE_FILENAME);
    }
    OVERLAPPED whole{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        const int error = last_os_error();
        CloseHandle(file);
        return os_failure(error);
    }
    return FileLock(reinterpret_cast<std::intptr_t>(file));
}

FileLock::FileLock(FileLock&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }

FileLock::~FileLock() {
    if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));  // closing releases the lock
}

}  // namespace hub::platform
