/*
 * Converts text between UTF-8 and UTF-16 in two system calls each way: the first measures, the
 * second fills a string of exactly that length.
 */
#include <windows.h>

#include "platform/win32/utf16.hpp"

namespace hub::platform {

std::wstring widen(std::string_view text) {
    // The system call fails on a length of 0, so empty text is answered here.
    if (text.empty()) return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string narrow(std::wstring_view text) {
    if (text.empty()) return {};
    // The size is passed explicitly, so no terminator is counted.
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length, nullptr, nullptr);
    return bytes;
}

}  // namespace hub::platform
