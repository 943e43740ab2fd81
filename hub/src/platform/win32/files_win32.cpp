#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/files.hpp"
#include "platform/os_error.hpp"
#include "platform/win32/utf16.hpp"

namespace hub::platform {

namespace fs = std::filesystem;

namespace {

constexpr DWORD share_everything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// ReadFile and WriteFile take a 32-bit count; larger transfers go in pieces of this size.
constexpr std::size_t largest_transfer = 1u << 30;

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (valid()) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// A handle that only reads metadata: no access to the contents is asked for, so locked files answer too.
// FILE_FLAG_BACKUP_SEMANTICS lets it open folders; links are followed.
HANDLE open_for_metadata(const fs::path& path) {
    return CreateFileW(path.c_str(), 0, share_everything, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Reads up to `size` bytes; fewer when the file ends sooner. Negative on a read error.
long long read_up_to(HANDLE file, char* into, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const auto want = static_cast<DWORD>(std::min(size - done, largest_transfer));
        DWORD got = 0;
        if (!ReadFile(file, into + done, want, &got, nullptr)) return -1;
        if (got == 0) break;
        done += got;
    }
    return static_cast<long long>(done);
}

bool write_all(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto want = static_cast<DWORD>(std::min(bytes.size(), largest_transfer));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), want, &written, nullptr)) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

bool is_folder(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FileKind kind_of(DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Folder;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return FileKind::Other;
    return FileKind::File;
}

// Opens a file on disk for reading; a device, a pipe or a folder is refused, so that no read can wait
// on one. Only a folder opened through a link could get this far (without FILE_FLAG_BACKUP_SEMANTICS a folder
// itself cannot be opened), and GetFileType calls every handle that is not a device or a pipe a disk file.
Result<HANDLE> open_file_on_disk(const fs::path& file, DWORD flags) {
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, share_everything, nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return last_os_failure();
    DWORD error = ERROR_SUCCESS;
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        error = ERROR_INVALID_FUNCTION;
    } else if (!GetFileInformationByHandle(handle, &information)) {
        error = GetLastError();
    } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = ERROR_ACCESS_DENIED;  // what opening a folder answers
    }
    if (error != ERROR_SUCCESS) {
        CloseHandle(handle);
        return os_failure(static_cast<int>(error));
    }
    return handle;
}

}  // namespace

Result<PaddedBytes> read_whole_file(const fs::path& file, std::size_t spare_bytes) {
    HUB_TRY_DECLARE(opened, open_file_on_disk(file, FILE_ATTRIBUTE_NORMAL));
    const Handle handle(opened);
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(handle.get(), &length)) return last_os_failure();
    const auto size = static_cast<std::size_t>(length.QuadPart);
    auto storage = std::make_unique_for_overwrite<char[]>(size + spare_bytes);
    const long long got = read_up_to(handle.get(), storage.get(), size);
    if (got < 0) return last_os_failure();
    const auto read = static_cast<std::size_t>(got);
    std::memset(storage.get() + read, 0, size - read + spare_bytes);
    return PaddedBytes(std::move(storage), read);
}

Result<SequentialFile> SequentialFile::open(const fs::path& file, std::uint64_t from) {
    HUB_TRY_DECLARE(handle, open_file_on_disk(file, FILE_FLAG_SEQUENTIAL_SCAN));
    // Owned from here on, so that every way out closes it.
    SequentialFile opened(reinterpret_cast<std::intptr_t>(handle), 0);
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(handle, &length)) return last_os_failure();
    const auto size = static_cast<std::uint64_t>(length.QuadPart);
    LARGE_INTEGER start{};
    start.QuadPart = static_cast<LONGLONG>(from);
    if (from > 0 && from < size && !SetFilePointerEx(handle, start, nullptr, FILE_BEGIN)) return last_os_failure();
    opened.left_ = from < size ? size - from : 0;
    return opened;
}

SequentialFile::SequentialFile(SequentialFile&& other) noexcept : handle_(other.handle_), left_(other.left_) {
    other.handle_ = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
}

SequentialFile& SequentialFile::operator=(SequentialFile&& other) noexcept {
    std::swap(handle_, other.handle_);
    std::swap(left_, other.left_);
    return *this;
}

SequentialFile::~SequentialFile() {
    const auto handle = reinterpret_cast<HANDLE>(handle_);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
}

Result<std::size_t> SequentialFile::read(char* into, std::size_t size) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(size, left_));
    const long long got = read_up_to(reinterpret_cast<HANDLE>(handle_), into, want);
    if (got < 0) return last_os_failure();
    left_ -= static_cast<std::uint64_t>(got);
    // A file that shrank meanwhile simply ends sooner.
    if (static_cast<std::size_t>(got) < want) left_ = 0;
    return static_cast<std::size_t>(got);
}

Result<void> append_to_file(const fs::path& file, std::string_view bytes) {
    // FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end, whoever else writes too.
    const Handle handle(CreateFileW(file.c_str(), FILE_APPEND_DATA, share_everything, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) return last_os_failure();
    if (!write_all(handle.get(), bytes)) return last_os_failure();
    return {};
}

Result<void> create_folders(const fs::path& folder) {
    if (folder.empty() || is_folder(folder)) return {};
    if (CreateDirectoryW(folder.c_str(), nullptr)) return {};
    DWORD error = GetLastError();
    if (error == ERROR_PATH_NOT_FOUND && folder.has_parent_path() && folder.parent_path() != folder) {
        HUB_TRY(create_folders(folder.parent_path()));
        if (CreateDirectoryW(folder.c_str(), nullptr)) return {};
        error = GetLastError();
    }
    // Someone else may have made it meanwhile.
    if (error == ERROR_ALREADY_EXISTS && is_folder(folder)) return {};
    return os_failure(static_cast<int>(error));
}

Result<FileKind> file_kind(const fs::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return last_os_failure();
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return kind_of(data.dwFileAttributes);
    // A link: what counts is what it leads to.
    const Handle handle(open_for_metadata(path));
    BY_HANDLE_FILE_INFORMATION target{};
    if (!handle.valid() || !GetFileInformationByHandle(handle.get(), &target)) return last_os_failure();
    return kind_of(target.dwFileAttributes);
}

Result<std::uint64_t> file_size(const fs::path& file) {
    // Only the attributes are asked for, so a file another process holds locked answers too. Without
    // FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened: it fails as access denied.
    const Handle handle(
        CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES, share_everything, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!handle.valid()) return last_os_failure();
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(handle.get(), &length)) return last_os_failure();
    return static_cast<std::uint64_t>(length.QuadPart);
}

Result<void> visit_folder(const fs::path& folder, const std::function<bool(std::string_view, ListedKind)>& visit) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return last_os_failure();
    do {
        const std::wstring_view name(found.cFileName);
        if (name == L"." || name == L"..") continue;
        // A reparse point (a link or a junction) is whatever it leads to: only a query of its own tells.
        const ListedKind kind = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0
                                    ? ListedKind{}
                                    : ListedKind{kind_of(found.dwFileAttributes)};
        if (!visit(narrow(name), kind)) break;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return {};
}

Result<fs::path> final_path(const fs::path& path) {
    const Handle handle(open_for_metadata(path));
    if (!handle.valid()) return last_os_failure();
    constexpr DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFinalPathNameByHandleW(handle.get(), buffer.data(), static_cast<DWORD>(buffer.size()), flags);
        if (length == 0) return last_os_failure();
        if (length < buffer.size()) {
            buffer.resize(length);
            return fs::path(buffer);
        }
        buffer.resize(length);  // the size needed, terminator included
    }
}

fs::path path_from_utf8(std::string_view text) { return fs::path(widen(text)); }

std::string path_to_utf8_lossy(const fs::path& path) { return narrow(path.native()); }

}  // namespace hub::platform
