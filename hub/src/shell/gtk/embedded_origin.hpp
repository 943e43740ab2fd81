#pragma once
// The origin the page's own files are served from: ulvanor://localhost/.

#include <string>
#include <string_view>

namespace hub::shell {

inline constexpr const char* embedded_scheme = "ulvanor";

// "index.html" -> "ulvanor://localhost/index.html"
std::string embedded_uri(std::string_view path);

// True for a canonical URI on the embedded origin. WebKit hands out canonical URIs, so a prefix test
// is exact: "ulvanor://localhost:1/" or "ulvanor://localhost.evil/" never match.
bool is_embedded_uri(const char* uri);

}  // namespace hub::shell
