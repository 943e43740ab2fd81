#pragma once
// The host part of a web address: domains, IPv4 and IPv6 addresses, and the opaque hosts of addresses
// whose scheme the web gives no meaning to.

#include <optional>
#include <string>
#include <string_view>

namespace hub::web {

// The host's serialised form: a lower-case ASCII domain, a dotted IPv4 address, "[...]" around the shortest
// IPv6 form, or (with `is_opaque`, for non-special schemes) the text percent-encoded as it stands. Nothing
// when the text is no valid host. `input` must not be empty unless `is_opaque`.
std::optional<std::string> parse_host(std::u32string_view input, bool is_opaque);

}  // namespace hub::web
