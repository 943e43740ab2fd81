/*
 * Answers questions about the process's surroundings (environment, search path, data folder,
 * processor count), runs a task on a thread with a chosen stack size, and ends the process. The
 * data folder lookup goes through the same environment reader as outside callers. Nothing here
 * keeps state between calls.
 */
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/os_error.hpp"
#include "platform/platform.hpp"
#include "platform/search_path.hpp"

namespace hub::platform {

std::optional<OsString> environment_variable(std::string_view name) {
    // getenv needs a terminating NUL, which a string_view does not promise, hence the copy. A
    // variable that is set but empty comes back as an empty string, not as nullopt.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return OsString(value);
}

std::vector<OsString> split_search_path(const OsString& list) { return split_posix_search_path<char>(list); }

std::filesystem::path executable_file_name(std::string_view stem) { return std::filesystem::path(stem); }

std::optional<std::filesystem::path> local_app_data() {
    // LOCALAPPDATA first, so tests and the Windows rules read the same folders on every system.
    if (auto windows_style = environment_variable("LOCALAPPDATA")) return std::filesystem::path(*windows_style);
    if (auto xdg = environment_variable("XDG_DATA_HOME")) return std::filesystem::path(*xdg);
    if (auto home = environment_variable("HOME")) return std::filesystem::path(*home) / ".local" / "share";
    return std::nullopt;
}

namespace {
void* run_task(void* task) {
    (*static_cast<const std::function<void()>*>(task))();
    return nullptr;
}
}  // namespace

Result<void> run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& task) {
    pthread_attr_t attributes;
    if (const int error = pthread_attr_init(&attributes); error != 0) return os_failure(error);
    pthread_t thread;
    // The pthread calls answer their error code instead of setting errno.
    int error = pthread_attr_setstacksize(&attributes, stack_bytes);
    if (error == 0) {
        error = pthread_create(&thread, &attributes, run_task, const_cast<std::function<void()>*>(&task));
    }
    pthread_attr_destroy(&attributes);
    if (error != 0) return os_failure(error);
    // The new thread works on the caller's own task through a bare pointer, so returning before
    // the join could leave it with a dangling one.
    pthread_join(thread, nullptr);
    return {};
}

unsigned hardware_threads() {
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 1;
}

void end_process_now(int status) {
    // _exit skips exit handlers, static destructors and stdio's own flushing, so buffered output
    // would be lost without this.
    std::fflush(nullptr);
    ::_exit(status);
}

}  // namespace hub::platform
