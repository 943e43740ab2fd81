#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/os_error.hpp"
#include "platform/platform.hpp"
#include "platform/search_path.hpp"
#include "platform/win32/utf16.hpp"

namespace hub::platform {

namespace {

DWORD WINAPI run_task(LPVOID task) {
    (*static_cast<const std::function<void()>*>(task))();
    return 0;
}

}  // namespace

std::optional<OsString> environment_variable(std::string_view name) {
    const std::wstring wide_name = widen(name);
    // The first call asks for the size; a value can change between the calls, so loop until it fits.
    std::wstring value(64, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return OsString();  // set but empty
        }
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        value.resize(length);
    }
}

std::vector<OsString> split_search_path(const OsString& list) { return split_windows_search_path<wchar_t>(list); }

std::filesystem::path executable_file_name(std::string_view stem) {
    return std::filesystem::path(widen(stem) + L".exe");
}

std::optional<std::filesystem::path> local_app_data() {
    if (auto value = environment_variable("LOCALAPPDATA")) return std::filesystem::path(*value);
    return std::nullopt;
}

Result<void> run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& task) {
    // STACK_SIZE_PARAM_IS_A_RESERVATION: the size is the stack's reserve, not its first commit.
    HANDLE thread = CreateThread(nullptr, stack_bytes, run_task, const_cast<std::function<void()>*>(&task),
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr) return last_os_failure();
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return {};
}

unsigned hardware_threads() {
    // Every processor group counts: a machine with more than 64 logical processors has several.
    const DWORD active = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return active > 0 ? static_cast<unsigned>(active) : 1;
}

void end_process_now(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace hub::platform
