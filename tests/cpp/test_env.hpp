#pragma once
// Isolation through the environment: every test gets its own folders and variables, restored after.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hub::test {

// A fresh, empty folder, removed with everything in it when the test ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Creates the parent folders and a file with the given bytes; answers its path.
    std::filesystem::path write_file(const std::filesystem::path& relative, const std::string& bytes = "") const;

private:
    std::filesystem::path path_;
};

// A file's bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& file);

// Sets (or, with nothing, unsets) environment variables for one test and restores them afterwards.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    ScopedEnv& set(const std::string& name, const std::optional<std::filesystem::path::string_type>& value);
    ScopedEnv& set(const std::string& name, const std::filesystem::path& value) {
        return set(name, std::optional(value.native()));
    }
    ScopedEnv& unset(const std::string& name) { return set(name, std::nullopt); }

private:
    std::vector<std::pair<std::string, std::optional<std::filesystem::path::string_type>>> saved_;
};

// The system's own call; one implementation per system (test_env_posix.cpp, test_env_win32.cpp).
void write_environment_variable(const std::string& name,
                                const std::optional<std::filesystem::path::string_type>& value);

}  // namespace hub::test
