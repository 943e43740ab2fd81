#pragma once
// Files as the recent-documents logs and the documents they name need them: whole reads, shared appends,
// folder creation, metadata that follows links, final paths, and path text. One implementation per system
// (platform/posix/files_posix.cpp, platform/win32/files_win32.cpp). Failures as platform.hpp says.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace hub::platform {

// A file's bytes followed by zeroed spare bytes that are not part of it: parsers that read a little past
// the end of their input may do so without a copy.
class PaddedBytes {
public:
    PaddedBytes() = default;
    PaddedBytes(std::unique_ptr<char[]> storage, std::size_t size) : storage_(std::move(storage)), size_(size) {}

    std::string_view view() const { return {storage_.get(), size_}; }

private:
    std::unique_ptr<char[]> storage_;
    std::size_t size_ = 0;
};

// Reads the whole file in one go (other processes may keep writing, and even delete it, meanwhile); what is
// appended after its size was taken is left for the next read.
Result<PaddedBytes> read_whole_file(const std::filesystem::path& file, std::size_t spare_bytes);

// A file read in pieces from a given byte on, as far as its size when it was opened: what is appended
// meanwhile is left for the next reader, as with read_whole_file. Others may keep writing and even delete it.
class SequentialFile {
public:
    // Reading starts at byte `from` (past the end: there is nothing to read).
    static Result<SequentialFile> open(const std::filesystem::path& file, std::uint64_t from = 0);

    SequentialFile(SequentialFile&& other) noexcept;
    SequentialFile& operator=(SequentialFile&& other) noexcept;
    SequentialFile(const SequentialFile&) = delete;
    SequentialFile& operator=(const SequentialFile&) = delete;
    ~SequentialFile();

    // The next bytes, up to `size` of them: 0 at the end.
    Result<std::size_t> read(char* into, std::size_t size);

private:
    SequentialFile(std::intptr_t handle, std::uint64_t size) : handle_(handle), left_(size) {}
    std::intptr_t handle_;
    std::uint64_t left_;
};

// Opens the file for appending, creating it when missing, while other processes may read, write and
// delete it; writes every byte (repeating partial writes) and closes it. No flush to disk.
Result<void> append_to_file(const std::filesystem::path& file, std::string_view bytes);

// Creates the folder and every missing parent; an existing folder is fine.
Result<void> create_folders(const std::filesystem::path& folder);

enum class FileKind { File, Folder, Other };

// One metadata query, following links. Fails when the path does not exist or cannot be examined.
Result<FileKind> file_kind(const std::filesystem::path& path);

// The size in bytes of a file, following links; a folder fails.
Result<std::uint64_t> file_size(const std::filesystem::path& file);

// What a folder listing tells of an entry without a query of its own. Nothing for a link, or where the
// listing does not say: then only file_kind can tell.
using ListedKind = std::optional<FileKind>;

// Calls `visit` with each entry's name (UTF-8; "." and ".." left out) and listed kind, in the folder's own
// order, until it answers false. Fails when the folder cannot be listed; a visit that stopped early does not.
Result<void> visit_folder(const std::filesystem::path& folder,
                          const std::function<bool(std::string_view name, ListedKind kind)>& visit);

// The final path of an existing file or folder after every link is resolved: POSIX realpath; on Windows the
// normalised extended-length form "\\?\C:\...". Fails when it does not exist or cannot be opened.
Result<std::filesystem::path> final_path(const std::filesystem::path& path);

// UTF-8 text (as the logs hold paths) to this system's path: bytes unchanged on POSIX, UTF-16 on Windows.
std::filesystem::path path_from_utf8(std::string_view text);

// A path as UTF-8 text; whatever is not valid text (stray bytes on POSIX, lone surrogates on Windows)
// becomes U+FFFD.
std::string path_to_utf8_lossy(const std::filesystem::path& path);

}  // namespace hub::platform
