#pragma once
// UTF-8 (the Hub's text) to and from UTF-16 (the Windows API's). Only for platform/win32.

#include <string>
#include <string_view>

namespace hub::platform {

// Invalid UTF-8 becomes U+FFFD.
std::wstring widen(std::string_view text);

// Unpaired surrogates become U+FFFD.
std::string narrow(std::wstring_view text);

}  // namespace hub::platform
