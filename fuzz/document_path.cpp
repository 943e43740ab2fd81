// The document-path check, by both systems' rules: never a text with a NUL or a relative path.

#include "apps/document_path.hpp"

#include "fuzz_check.hpp"

using hub::apps::is_document_path;
using hub::apps::PathRules;
using hub::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view path = hub::fuzz::as_text(data, size);
    // Both rule sets judge the same bytes, whatever system the fuzzer runs on.
    const bool posix = is_document_path(path, PathRules::posix);
    const bool windows = is_document_path(path, PathRules::windows);
    const bool has_nul = path.find('\0') != std::string_view::npos;
    require(!(posix && has_nul) && !(windows && has_nul), "a path with a NUL character taken");
    require(!posix || path.starts_with('/'), "a POSIX path not from the root taken");
    // The size test guards the indexes: C:\a counts as from a drive, C:a does not. The first
    // character is left open here.
    const bool from_drive = path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    const bool from_share =
        path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/');
    require(!windows || from_drive || from_share, "a Windows path neither from a drive nor a share taken");
    // Not implied by the check above: -:/x has the form of a drive path, so only this line catches
    // it if taken.
    require(!windows || !path.starts_with('-'), "a Windows path starting with - taken");
    return 0;
}
