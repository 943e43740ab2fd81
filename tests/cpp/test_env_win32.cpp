/*
 * Sets or removes one variable through the Win32 wide call, where a null value pointer deletes it
 * from the process.
 */
#include <windows.h>

#include "test_env.hpp"

namespace hub::test {

void write_environment_variable(const std::string& name,
                                const std::optional<std::filesystem::path::string_type>& value) {
    const std::wstring wide_name(name.begin(), name.end());  // variable names here are ASCII
    SetEnvironmentVariableW(wide_name.c_str(), value ? value->c_str() : nullptr);
}

}  // namespace hub::test
