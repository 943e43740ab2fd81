#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/config_files.hpp"
#include "platform/os_error.hpp"
#include "platform/platform.hpp"
#include "platform/posix/descriptor_writes.hpp"

namespace hub::platform {

namespace fs = std::filesystem;

Result<fs::path> roaming_config_folder() {
    // An empty XDG_CONFIG_HOME counts as unset, as the base-directory rules say.
    if (auto xdg = environment_variable("XDG_CONFIG_HOME"); xdg && !xdg->empty()) return fs::path(*xdg);
    if (auto home = environment_variable("HOME"); home && !home->empty()) return fs::path(*home) / ".config";
    return fail("neither XDG_CONFIG_HOME nor HOME is set");
}

namespace {

Result<void> sync_folder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return last_os_failure();
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!synced) return os_failure(error);
    return {};
}

// Writes the bytes to the open file and flushes them to the disk.
Result<void> write_durably(int fd, std::string_view bytes) {
    // The umask may have taken bits off the mode asked for at creation.
    if (::fchmod(fd, 0600) != 0) return last_os_failure();
    HUB_TRY(posix::write_all(fd, bytes));
    if (::fsync(fd) != 0) return last_os_failure();
    return {};
}

}  // namespace

Result<void> replace_file_durably(const fs::path& target, const fs::path& temporary, std::string_view bytes) {
    // Whatever has the temporary's name (what an interrupted write left, a link someone planted) loses the
    // name, which touches nothing it points to; the file is then made new, so it can only be ours, and a
    // name planted again in between makes the creation fail instead of being followed.
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return last_os_failure();
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return last_os_failure();
    Result<void> written = write_durably(fd, bytes);
    if (::close(fd) != 0 && written) written = last_os_failure();
    HUB_TRY(written);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return last_os_failure();
    return sync_folder(target.has_parent_path() ? target.parent_path() : fs::path("."));
}

Result<void> make_owner_only(const fs::path& file) {
    // Opened without following a link and without waiting on a pipe planted in its place.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return last_os_failure();
    struct stat info {};
    Result<void> made;
    if (::fstat(fd, &info) != 0) {
        made = last_os_failure();
    } else if (S_ISREG(info.st_mode) && (info.st_mode & 077) != 0 && ::fchmod(fd, info.st_mode & 0700) != 0) {
        made = last_os_failure();
    }
    ::close(fd);
    return made;
}

Result<Renamed> rename_without_replacing(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return Renamed::Done;
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system that cannot rename without replacing: a second name, which is never replaced
        // either, then the first one goes.
        if (::link(from.c_str(), to.c_str()) == 0) {
            if (::unlink(from.c_str()) != 0) return last_os_failure();
            return Renamed::Done;
        }
        error = errno;
    }
    if (error == EEXIST) return Renamed::NameTaken;
    if (error == ENOENT) return Renamed::NothingThere;
    return os_failure(error);
}

Result<FileLock> FileLock::acquire(const fs::path& lock_file) {
    // A link is refused (ELOOP), not followed. It is not removed either: the file may be another
    // writer's lock, and a lock file that loses its name while held lets a second writer in.
    const int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return last_os_failure();
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(fd);
        return os_failure(error);
    }
    return FileLock(fd);
}

FileLock::FileLock(FileLock&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }

FileLock::~FileLock() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));  // closing releases the flock
}

}  // namespace hub::platform
