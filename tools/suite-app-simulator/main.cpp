// suite-app-simulator, installed under a suite application's executable name (ulvanor<slug>), e.g.
//   LOCALAPPDATA/Programs/UlvanorIvra/ulvanorivra
//
// Behaves as far as the Hub can see like that application:
//   ulvanorivra                 records the run and exits;
//   ulvanorivra DOCUMENT        records the run and appends the document to the application's own
//                               recent-documents log, LOCALAPPDATA/Ulvanor/recent/ivra.jsonl, as
//                               {"app","path" (the real absolute path),"title","opened"}.
// Each run appends {"slug","argv","cwd","descriptors"} (argv: the arguments after the program's own name;
// descriptors: the numbers of the file descriptors it was started with, in order) to the file named by
// ULVANOR_SIMULATOR_RECORD, or else to LOCALAPPDATA/Ulvanor/simulator-runs.jsonl, so a test can see exactly
// what it was started with.
//
// Exit status: 0 done; 1 the document could not be resolved or logged; 2 not installed under a suite
// application's name, or nowhere to write.

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "platform/platform.hpp"

namespace {

namespace fs = std::filesystem;
using hub::Json;

constexpr std::string_view executable_prefix = "ulvanor";

// "ulvanorivra" -> "ivra"; nothing for a name that is not a suite application's.
std::optional<std::string> slug_from_program_name(const char* program) {
    const std::string stem = fs::path(program).stem().string();
    if (!stem.starts_with(executable_prefix) || stem.size() == executable_prefix.size()) return std::nullopt;
    return stem.substr(executable_prefix.size());
}

// RFC 3339 in UTC with milliseconds: 2024-05-01T09:30:00.125Z.
std::string utc_now() {
    const auto now = std::chrono::system_clock::now();
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(milliseconds));
    return text;
}

// Appends the whole line with one write, so lines from applications running at once never interleave.
bool append_line(const fs::path& file, const std::string& line) {
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::cerr << "cannot open " << file << ": " << std::strerror(errno) << "\n";
        return false;
    }
    const std::string bytes = line + "\n";
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    const int write_error = errno;
    ::close(fd);
    if (written != static_cast<ssize_t>(bytes.size())) {
        std::cerr << "cannot write " << file << ": " << std::strerror(written < 0 ? write_error : ENOSPC) << "\n";
        return false;
    }
    return true;
}

// The descriptors open now, read before this program opens any of its own; the listing's own descriptor
// is left out. Null when the system does not tell.
Json open_descriptors() {
    DIR* listing = ::opendir("/proc/self/fd");
    if (listing == nullptr) return nullptr;
    std::vector<int> open;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        const int descriptor = std::stoi(std::string(name));
        if (descriptor != ::dirfd(listing)) open.push_back(descriptor);
    }
    ::closedir(listing);
    std::ranges::sort(open);
    return open;
}

std::optional<fs::path> ulvanor_folder() {
    const std::optional<fs::path> local = hub::platform::local_app_data();
    if (!local) return std::nullopt;
    return *local / "Ulvanor";
}

std::optional<fs::path> record_file() {
    if (auto named = hub::platform::environment_variable("ULVANOR_SIMULATOR_RECORD")) return fs::path(*named);
    if (auto folder = ulvanor_folder()) return *folder / "simulator-runs.jsonl";
    return std::nullopt;
}

bool record_run(const std::string& slug, const std::vector<std::string>& arguments, const Json& descriptors) {
    const std::optional<fs::path> file = record_file();
    if (!file) {
        std::cerr << "nowhere to record the run: set ULVANOR_SIMULATOR_RECORD or LOCALAPPDATA\n";
        return false;
    }
    std::error_code no_folder;
    const Json run{{"slug", slug},
                   {"argv", arguments},
                   {"cwd", fs::current_path(no_folder).string()},
                   {"descriptors", descriptors}};
    // A byte that is not UTF-8 is replaced here rather than losing the record of the run.
    return append_line(*file, run.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// What the suite's applications write when they open a document.
int log_opened_document(const std::string& slug, const std::string& document) {
    std::error_code error;
    const fs::path real = fs::canonical(document, error);
    if (error) {
        std::cerr << "cannot open " << document << ": " << error.message() << "\n";
        return 1;
    }
    const std::optional<fs::path> folder = ulvanor_folder();
    if (!folder) {
        std::cerr << "no folder for the recent-documents log: set LOCALAPPDATA\n";
        return 2;
    }
    const Json entry{{"app", slug}, {"path", real.string()}, {"title", real.stem().string()}, {"opened", utc_now()}};
    std::string line;
    try {
        line = entry.dump();
    } catch (const Json::type_error&) {
        std::cerr << "the document's path is not UTF-8 text: " << document << "\n";
        return 1;
    }
    return append_line(*folder / "recent" / (slug + ".jsonl"), line) ? 0 : 1;
}

int run(int argc, char** argv) {
    const Json descriptors = open_descriptors();
    const std::optional<std::string> slug = slug_from_program_name(argc > 0 ? argv[0] : "");
    if (!slug) {
        std::cerr << "suite-app-simulator: install it as ulvanor<slug> (for example ulvanorivra)\n";
        return 2;
    }
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    if (!record_run(*slug, arguments, descriptors)) return 2;
    if (arguments.empty()) return 0;
    return log_opened_document(*slug, arguments.front());
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "suite-app-simulator: " << error.what() << "\n";
        return 2;
    }
}
