/*
 * Sets or unsets one variable through the POSIX calls; an empty string still sets it, only nullopt
 * removes it.
 */
#include <cstdlib>

#include "test_env.hpp"

namespace hub::test {

void write_environment_variable(const std::string& name,
                                const std::optional<std::filesystem::path::string_type>& value) {
    if (value) {
        setenv(name.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name.c_str());
    }
}

}  // namespace hub::test
