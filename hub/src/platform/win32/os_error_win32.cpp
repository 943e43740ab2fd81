/*
 * Reads the calling thread's last Win32 error and turns error codes into one-line UTF-8 text.
 */
#include <windows.h>

#include "platform/os_error.hpp"
#include "platform/win32/utf16.hpp"

namespace hub::platform {

// Call this before CloseHandle or other cleanup, which may overwrite the value.
int last_os_error() { return static_cast<int>(GetLastError()); }

std::string os_error_message(int code) {
    wchar_t* wide = nullptr;
    // The system allocates the buffer and stores its address in `wide`, hence the cast and
    // LocalFree; IGNORE_INSERTS leaves placeholders like %1 unexpanded, as no arguments are
    // passed.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&wide), 0, nullptr);
    std::string message;
    if (length > 0) {
        message = narrow(std::wstring_view(wide, length));
        LocalFree(wide);
        // System messages end with ".\r\n"; the person sees one line.
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
            message.pop_back();
        }
    } else {
        message = "Unknown error";
    }
    // On an English system, 5 gives "Access is denied. (os error 5)".
    return message + " (os error " + std::to_string(code) + ")";
}

}  // namespace hub::platform
