#pragma once
// UTF-8 (the Hub's text) to and from UTF-16 (the Windows API's). Only for Win32 code: platform/win32 and the few
// platform-named files above it that call Windows themselves (the account client's WinHTTP sending).

#include <string>
#include <string_view>

namespace hub::platform {

// Invalid UTF-8 becomes U+FFFD.
std::wstring widen(std::string_view text);

// Unpaired surrogates become U+FFFD.
std::string narrow(std::wstring_view text);

}  // namespace hub::platform
