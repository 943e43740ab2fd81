#pragma once
// Domain names of web addresses in their ASCII form.

#include <optional>
#include <string>
#include <string_view>

namespace hub::web {

// The lenient web processing: case folded, internationalised labels mapped and spelled "xn--..." through
// the system's IDNA library, with hyphens anywhere and labels of any length. Nothing when the name is
// refused or comes out empty. Forbidden characters are the caller's to check.
std::optional<std::string> domain_to_ascii(std::u32string_view domain);

}  // namespace hub::web
