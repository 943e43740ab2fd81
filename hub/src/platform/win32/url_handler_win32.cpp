#include <windows.h>

#include <string>

#include "platform/os_error.hpp"
#include "platform/process.hpp"
#include "platform/url_handler.hpp"

namespace hub::platform {

Result<void> start_url_handler(std::string_view address) {
    // The system folder's own rundll32, never one that happens to sit in the working folder or on PATH.
    wchar_t system_folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system_folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return last_os_failure();
    const std::filesystem::path rundll32 = std::filesystem::path(system_folder) / L"rundll32.exe";
    const std::string arguments[] = {"url.dll,FileProtocolHandler", std::string(address)};
    return start_process(rundll32, arguments);
}

}  // namespace hub::platform
