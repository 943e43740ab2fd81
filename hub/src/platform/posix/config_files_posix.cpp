#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>

#include "platform/config_files.hpp"
#include "platform/os_error.hpp"
#include "platform/platform.hpp"

namespace hub::platform {

namespace fs = std::filesystem;

std::variant<fs::path, std::string> roaming_config_folder() {
    // An empty XDG_CONFIG_HOME counts as unset, as the base-directory rules say.
    if (auto xdg = environment_variable("XDG_CONFIG_HOME"); xdg && !xdg->empty()) return fs::path(*xdg);
    if (auto home = environment_variable("HOME"); home && !home->empty()) return fs::path(*home) / ".config";
    return std::string("neither XDG_CONFIG_HOME nor HOME is set");
}

namespace {

std::optional<std::string> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return last_os_error_message();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return std::nullopt;
}

std::optional<std::string> sync_folder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return last_os_error_message();
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!synced) return os_error_message(error);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> replace_file_durably(const fs::path& target, const fs::path& temporary,
                                                std::string_view bytes) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return last_os_error_message();
    // A part file left behind by another user's umask or an older build keeps its mode: make sure.
    std::optional<std::string> failure;
    if (::fchmod(fd, 0600) != 0) failure = last_os_error_message();
    if (!failure) failure = write_all(fd, bytes);
    if (!failure && ::fsync(fd) != 0) failure = last_os_error_message();
    if (::close(fd) != 0 && !failure) failure = last_os_error_message();
    if (failure) return failure;
    if (::rename(temporary.c_str(), target.c_str()) != 0) return last_os_error_message();
    return sync_folder(target.has_parent_path() ? target.parent_path() : fs::path("."));
}

Result<Renamed> rename_without_replacing(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return Renamed::Done;
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system that cannot rename without replacing: a second name, which is never replaced
        // either, then the first one goes.
        if (::link(from.c_str(), to.c_str()) == 0) {
            if (::unlink(from.c_str()) != 0) return fail(last_os_error_message());
            return Renamed::Done;
        }
        error = errno;
    }
    if (error == EEXIST) return Renamed::NameTaken;
    if (error == ENOENT) return Renamed::NothingThere;
    return fail(os_error_message(error));
}

std::variant<FileLock, std::string> FileLock::acquire(const fs::path& lock_file) {
    const int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return last_os_error_message();
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(fd);
        return os_error_message(error);
    }
    return FileLock(fd);
}

FileLock::FileLock(FileLock&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }

FileLock::~FileLock() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));  // closing releases the flock
}

}  // namespace hub::platform
