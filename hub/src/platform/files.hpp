#pragma once
// Files as the recent-documents logs and the documents they name need them: whole reads, shared appends,
// folder creation, metadata that follows links, final paths, and path text. One implementation per system
// (platform/posix/files_posix.cpp, platform/win32/files_win32.cpp).

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
// appended after its size was taken is left for the next read. Nothing when it cannot be opened or read.
std::optional<PaddedBytes> read_whole_file(const std::filesystem::path& file, std::size_t spare_bytes);

// Opens the file for appending, creating it when missing, while other processes may read, write and
// delete it; writes every byte (repeating partial writes) and closes it. No flush to disk.
// Answers the system's error text "<message> (os error N)" on failure, nothing on success.
std::optional<std::string> append_to_file(const std::filesystem::path& file, std::string_view bytes);

// Creates the folder and every missing parent; an existing folder is fine.
// Answers the system's error text on failure, nothing on success.
std::optional<std::string> create_folders(const std::filesystem::path& folder);

enum class FileKind { File, Folder, Other };

// One metadata query, following links. Nothing when the path does not exist or cannot be examined.
std::optional<FileKind> file_kind(const std::filesystem::path& path);

// The final path of an existing file or folder after every link is resolved: POSIX realpath; on Windows the
// normalised extended-length form "\\?\C:\...". Nothing when it does not exist or cannot be opened.
std::optional<std::filesystem::path> final_path(const std::filesystem::path& path);

// UTF-8 text (as the logs hold paths) to this system's path: bytes unchanged on POSIX, UTF-16 on Windows.
std::filesystem::path path_from_utf8(std::string_view text);

// A path as UTF-8 text; whatever is not valid text (stray bytes on POSIX, lone surrogates on Windows)
// becomes U+FFFD.
std::string path_to_utf8_lossy(const std::filesystem::path& path);

}  // namespace hub::platform
