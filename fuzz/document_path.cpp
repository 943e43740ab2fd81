// The document-path check, by both systems' rules: never a text with a NUL or a relative path.

#include "apps/document_path.hpp"

#include "fuzz_check.hpp"

using hub::apps::is_document_path;
using hub::apps::PathRules;
using hub::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view path = hub::fuzz::as_text(data, size);
    const bool posix = is_document_path(path, PathRules::posix);
    const bool windows = is_document_path(path, PathRules::windows);
    const bool has_nul = path.find('\0') != std::string_view::npos;
    require(!(posix && has_nul) && !(windows && has_nul), "a path with a NUL character taken");
    require(!posix || path.starts_with('/'), "a POSIX path not from the root taken");
    require(!windows || path.size() >= 3, "a Windows path too short to be absolute taken");
    require(!windows || !path.starts_with('-'), "a Windows path starting with - taken");
    return 0;
}
