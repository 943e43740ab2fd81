#pragma once
// What every fuzz target shares: a failed property stops the run with a message, so that libFuzzer keeps
// the input that broke it.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace hub::fuzz {

inline void require(bool holds, std::string_view what) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace hub::fuzz

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace hub::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input split in two at its first byte 0xFF (the second part empty when there is none), so that one
// input carries two texts.
inline std::pair<std::string_view, std::string_view> two_parts(std::string_view text) {
    const std::size_t cut = text.find('\xFF');
    if (cut == std::string_view::npos) return {text, {}};
    return {text.substr(0, cut), text.substr(cut + 1)};
}

// A file of this process's own under the temporary folder, written with `bytes`.
inline std::filesystem::path scratch_file(std::string_view bytes) {
    static const std::filesystem::path folder = [] {
        std::filesystem::path made =
            std::filesystem::temp_directory_path() / ("hub-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
    const std::filesystem::path file = folder / "input";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

}  // namespace hub::fuzz
