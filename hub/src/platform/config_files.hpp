#pragma once
// The settings file's needs: where per-user configuration lives, writing a file so that it is always
// either the old or the new version, and keeping two writers (threads or processes) apart.
// One implementation per system (platform/posix/config_files_posix.cpp, platform/win32/config_files_win32.cpp).
// Failures as platform.hpp says.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/result.hpp"

namespace hub::platform {

// The per-user roaming configuration folder: $XDG_CONFIG_HOME or ~/.config; the roaming application-data
// known folder on Windows. Fails with the reason when it cannot be determined.
Result<std::filesystem::path> roaming_config_folder();

// Writes `bytes` to `temporary`, flushes it to the disk, renames it over `target`, then flushes the folder
// so that the rename itself survives a crash. The temporary is always a new file, readable and writable by
// its owner only: whatever had its name before (a file left by an interrupted write, a link) is removed
// first, and a link is never followed.
Result<void> replace_file_durably(const std::filesystem::path& target, const std::filesystem::path& temporary,
                                  std::string_view bytes);

// Takes every permission of the group and of others off the file (a link is not followed), so that only its
// owner may read it. On Windows the per-user folders the settings live in give no one else access, and this
// does nothing.
Result<void> make_owner_only(const std::filesystem::path& file);

enum class Renamed { Done, NothingThere, NameTaken };

// Renames `from` to `to` unless something already has the name `to`, which is never replaced; a link at
// `from` is renamed itself, not followed. NothingThere when `from` does not exist.
Result<Renamed> rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

// An exclusive lock shared by every process that opens the same lock file; released when destroyed.
// Waits for a holder in another process to let go.
class FileLock {
public:
    // Fails when the lock file cannot be opened or locked, or is a link: a link is never followed.
    static Result<FileLock> acquire(const std::filesystem::path& lock_file);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&&) = delete;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(std::intptr_t handle) : handle_(handle) {}
    std::intptr_t handle_;  // a file descriptor or a HANDLE; -1 once moved from
};

}  // namespace hub::platform
