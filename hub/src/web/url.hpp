#pragma once
// Web addresses as browsers read them: the parser every web page's addresses go through, so that an address
// the Hub checks is the address the browser will open.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hub::web {

// The parts of a parsed address. Text parts are ASCII: whatever else the input held is percent-encoded
// (or, in domains, spelled "xn--...").
struct UrlRecord {
    std::string scheme;  // lower case, without ':'
    std::string username;
    std::string password;
    std::optional<std::string> host;    // serialised; empty for "file:///x" and the like, absent for "mailto:x"
    std::optional<std::uint16_t> port;  // absent when it is the scheme's default
    // Hierarchical addresses have path segments; addresses such as "mailto:a@b" have one opaque path instead.
    std::vector<std::string> path;
    std::optional<std::string> opaque_path;
    std::optional<std::string> query;     // without '?'
    std::optional<std::string> fragment;  // without '#'
};

// A parsed address and the views of it that scripts see through their URL objects.
class Url {
public:
    explicit Url(UrlRecord record) : record_(std::move(record)) {}

    const UrlRecord& record() const { return record_; }
    // http, https, ws, wss, ftp and file: the schemes with hosts, default ports and "/" paths of their own.
    bool is_special() const;

    std::string href() const;
    std::string protocol() const;  // "https:"
    std::string username() const { return record_.username; }
    std::string password() const { return record_.password; }
    std::string host() const;  // with ":port" when there is one
    std::string hostname() const;
    std::string port() const;
    std::string pathname() const;
    std::string search() const;  // "?q", or empty for no or an empty query
    std::string hash() const;    // "#f", or empty for no or an empty fragment

private:
    UrlRecord record_;
};

bool is_special_scheme(std::string_view scheme);

// Nothing when the input is no valid address (on its own, or relative to `base`). Invalid UTF-8 in the input
// reads as U+FFFD.
std::optional<Url> parse_url(std::string_view input, const Url* base = nullptr);
// Relative to a base address given as text; nothing when the base itself is invalid.
std::optional<Url> parse_url(std::string_view input, std::string_view base);

}  // namespace hub::web
