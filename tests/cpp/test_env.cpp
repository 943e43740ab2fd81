/*
 * Gives tests a scratch folder and temporary environment changes, both undone by destructors, so
 * cleanup also happens when a test returns early.
 */
#include "test_env.hpp"

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/platform.hpp"

namespace hub::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // The clock reading separates runs and the counter separates folders made within one tick.
    path_ = fs::temp_directory_path() / ("ulvanor-hub-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ignored);
}

fs::path TempDir::write_file(const fs::path& relative, const std::string& bytes) const {
    const fs::path file = path_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + file.string());
    return file;
}

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

ScopedEnv& ScopedEnv::set(const std::string& name, const std::optional<fs::path::string_type>& value) {
    // The old value must be read before the write replaces it.
    saved_.emplace_back(name, platform::environment_variable(name));
    write_environment_variable(name, value);
    return *this;
}

ScopedEnv::~ScopedEnv() {
    // Newest first: after setting A twice, the first value comes back, then the original.
    for (auto entry = saved_.rbegin(); entry != saved_.rend(); ++entry) {
        write_environment_variable(entry->first, entry->second);
    }
}

}  // namespace hub::test
