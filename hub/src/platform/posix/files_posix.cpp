/*
 * Reads, appends to, lists and examines files through POSIX calls, and turns paths into text. Both
 * readers open through open_regular_file, which also takes the size that bounds them, and fill
 * their buffers through read_up_to. Descriptors are held by an object that closes them, so early
 * returns leak none. A failed call's errno has to be turned into a Result before another call can
 * overwrite it. write_all also serves the durable replacement of the settings file.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/files.hpp"
#include "platform/os_error.hpp"
#include "platform/posix/descriptor_writes.hpp"

namespace hub::platform {

namespace fs = std::filesystem;

namespace {

// Closes the descriptor on every way out of a function.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same number twice, and by the second time it could belong to another
    // file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// Close-on-exec is added to every open, so programs the Hub starts do not inherit the descriptor.
// `mode` matters only when the flags include O_CREAT.
int open_retrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Reads up to `size` bytes; fewer when the file ends sooner. Negative on a read error.
long long read_up_to(int fd, char* into, std::size_t size) {
    std::size_t done = 0;
    // One read may deliver less than was asked for, so only a read of 0 bytes counts as the end of
    // the file.
    while (done < size) {
        const ssize_t got = ::read(fd, into + done, size - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<long long>(done);
}

// Follows links, so a link to a folder counts. Any failure of the query, a missing path included,
// answers false.
bool is_folder(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// How many continuation bytes follow a lead byte, and the range the first of them must fall in (which
// rules out overlong forms, surrogates and values past U+10FFFF). Zero: not a lead byte.
struct LeadByte {
    int continuation;
    unsigned char low;
    unsigned char high;
};

// Bytes 80 to BF only continue a character, C0 and C1 could only start overlong forms, and F5
// upwards would pass U+10FFFF: all of these get the zero answer.
LeadByte classify_lead(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF) return {1, 0x80, 0xBF};
    if (byte == 0xE0) return {2, 0xA0, 0xBF};
    if (byte == 0xED) return {2, 0x80, 0x9F};
    // Has to come after the test for ED, which lies in this range: with the wider bounds here,
    // encoded surrogates would pass.
    if (byte >= 0xE1 && byte <= 0xEF) return {2, 0x80, 0xBF};
    if (byte == 0xF0) return {3, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3) return {3, 0x80, 0xBF};
    if (byte == 0xF4) return {3, 0x80, 0x8F};
    return {0, 0, 0};
}

// Each maximal ill-formed stretch becomes one U+FFFD, as the Unicode standard recommends.
std::string utf8_lossy(std::string_view bytes) {
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string text;
    text.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        if (lead < 0x80) {
            text.push_back(static_cast<char>(lead));
            ++at;
            continue;
        }
        const LeadByte rule = classify_lead(lead);
        std::size_t next = at + 1;
        int taken = 0;
        // Stops at the first byte that does not fit and leaves it for the next round. E2 82 41
        // gives one U+FFFD for E2 82 and then "A"; ED A0 80 gives three, as A0 is outside ED's
        // range and neither A0 nor 80 can lead.
        while (taken < rule.continuation && next < bytes.size()) {
            const auto byte = static_cast<unsigned char>(bytes[next]);
            const bool fits = taken == 0 ? (byte >= rule.low && byte <= rule.high) : (byte >= 0x80 && byte <= 0xBF);
            if (!fits) break;
            ++next;
            ++taken;
        }
        if (rule.continuation > 0 && taken == rule.continuation) {
            text.append(bytes.substr(at, next - at));
        } else {
            text.append(replacement);
        }
        at = next;
    }
    return text;
}

// Opens a regular file for reading, never waiting: O_NONBLOCK lets the open of a named pipe return at once
// (a device's too), and what is not a regular file is then refused, so no read can wait either. Answers
// the open descriptor and the file's size.
Result<std::pair<int, std::uint64_t>> open_regular_file(const fs::path& file) {
    const int fd = open_retrying(file.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return last_os_failure();
    struct stat info {};
    // Kept apart from errno, which the close below may change.
    int error = 0;
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    }
    if (error != 0) {
        ::close(fd);
        return os_failure(error);
    }
    // On success the descriptor is still open and has no owner: the caller must hand it to an
    // object that closes it before anything else can return.
    return std::pair{fd, static_cast<std::uint64_t>(info.st_size)};
}

}  // namespace

Result<PaddedBytes> read_whole_file(const fs::path& file, std::size_t spare_bytes) {
    HUB_TRY_DECLARE(opened, open_regular_file(file));
    const Descriptor fd(opened.first);
    const auto size = static_cast<std::size_t>(opened.second);
    // Left uninitialised, as the read fills the front and the memset below zeroes the remainder.
    auto storage = std::make_unique_for_overwrite<char[]>(size + spare_bytes);
    const long long got = read_up_to(fd.get(), storage.get(), size);
    // The failure is built before `fd` is destroyed, so errno is still the one from the read.
    if (got < 0) return last_os_failure();
    const auto read = static_cast<std::size_t>(got);
    // Also covers a file that shrank after its size was taken: with size 100, 64 spare bytes and
    // 60 read, the last 104 bytes are zeroed and the view is 60 long.
    std::memset(storage.get() + read, 0, size - read + spare_bytes);
    return PaddedBytes(std::move(storage), read);
}

Result<SequentialFile> SequentialFile::open(const fs::path& file, std::uint64_t from) {
    HUB_TRY_DECLARE(regular, open_regular_file(file));
    const auto [fd, size] = regular;
    // Owned from here on, so that every way out closes it.
    SequentialFile opened(fd, 0);
    // Seeks only when `from` lies inside the file. With size 100, `from` 30 leaves 70 bytes to
    // read, while 100 or more leaves none and needs no seek.
    if (from > 0 && from < size && ::lseek(fd, static_cast<off_t>(from), SEEK_SET) < 0) return last_os_failure();
    opened.left_ = from < size ? size - from : 0;
    return opened;
}

SequentialFile::SequentialFile(SequentialFile&& other) noexcept : handle_(other.handle_), left_(other.left_) {
    other.handle_ = -1;
}

// The swap hands this object's former descriptor to `other`, whose destructor closes it; assigning
// an object to itself changes nothing.
SequentialFile& SequentialFile::operator=(SequentialFile&& other) noexcept {
    std::swap(handle_, other.handle_);
    std::swap(left_, other.left_);
    return *this;
}

SequentialFile::~SequentialFile() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

Result<std::size_t> SequentialFile::read(char* into, std::size_t size) {
    // Capping at left_ keeps out bytes appended since the opening. At the end this is 0, and
    // read_up_to then answers 0 without a system call.
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(size, left_));
    const long long got = read_up_to(static_cast<int>(handle_), into, want);
    if (got < 0) return last_os_failure();
    left_ -= static_cast<std::uint64_t>(got);
    // A file that shrank meanwhile simply ends sooner.
    if (static_cast<std::size_t>(got) < want) left_ = 0;
    return static_cast<std::size_t>(got);
}

Result<void> append_to_file(const fs::path& file, std::string_view bytes) {
    // 0666: the umask decides, as for any file a program creates.
    const Descriptor fd(open_retrying(file.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0666));
    if (!fd.valid()) return last_os_failure();
    return posix::write_all(fd.get(), bytes);
}

Result<void> create_folders(const fs::path& folder) {
    // An empty path is the working folder, reached as the parent of a one-part relative path.
    if (folder.empty() || is_folder(folder)) return {};
    if (::mkdir(folder.c_str(), 0777) == 0) return {};
    int error = errno;
    // Only a missing parent is worth a recursion, and the comparison with `folder` ends it at the
    // root, which is its own parent. For /a/b/c with only /a present, the first mkdir fails, the
    // call for /a/b makes b, and the second mkdir makes c.
    if (error == ENOENT && folder.has_parent_path() && folder.parent_path() != folder) {
        HUB_TRY(create_folders(folder.parent_path()));
        if (::mkdir(folder.c_str(), 0777) == 0) return {};
        error = errno;
    }
    // Someone else may have made it meanwhile.
    if (error == EEXIST && is_folder(folder)) return {};
    return os_failure(error);
}

Result<FileKind> file_kind(const fs::path& path) {
    struct stat info {};
    // Being stat and not lstat, this fails for a link whose target is gone.
    if (::stat(path.c_str(), &info) != 0) return last_os_failure();
    if (S_ISDIR(info.st_mode)) return FileKind::Folder;
    if (S_ISREG(info.st_mode)) return FileKind::File;
    return FileKind::Other;
}

Result<std::uint64_t> file_size(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return last_os_failure();
    // A folder has an st_size too, but it does not measure any content.
    if (S_ISDIR(info.st_mode)) return os_failure(EISDIR);
    return static_cast<std::uint64_t>(info.st_size);
}

namespace {

ListedKind listed_kind(unsigned char type) {
    switch (type) {
        case DT_REG:
            return FileKind::File;
        case DT_DIR:
            return FileKind::Folder;
        // The listing knows that the entry is a link but not what it leads to, and some file
        // systems give no type at all.
        case DT_LNK:
        case DT_UNKNOWN:
            return std::nullopt;
        default:
            return FileKind::Other;
    }
}

}  // namespace

Result<void> visit_folder(const fs::path& folder, const std::function<bool(std::string_view, ListedKind)>& visit) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return last_os_failure();
    while (const dirent* entry = ::readdir(listing)) {
        // The view points into the entry readdir returned, which the next call may overwrite: a
        // visitor that keeps a name must copy it.
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        if (!visit(name, listed_kind(entry->d_type))) break;
    }
    ::closedir(listing);
    return {};
}

Result<fs::path> final_path(const fs::path& path) {
    // Given a null buffer, realpath allocates the result with malloc, hence the free below once
    // the path has its copy.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return last_os_failure();
    fs::path result(resolved);
    std::free(resolved);
    return result;
}

fs::path path_from_utf8(std::string_view text) { return {std::string(text)}; }

// Does not always reverse: once a stray byte has become U+FFFD, path_from_utf8 gives a different
// path.
std::string path_to_utf8_lossy(const fs::path& path) { return utf8_lossy(path.native()); }

Result<void> posix::write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return last_os_failure();
        }
        // Drops what was accepted, so the next write starts at the first unwritten byte: if 4 of
        // 10 bytes went out, 6 remain.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

}  // namespace hub::platform
