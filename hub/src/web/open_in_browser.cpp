#include "web/open_in_browser.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "config/configuration.hpp"
#include "platform/url_handler.hpp"
#include "web/url.hpp"

namespace hub::web {

namespace {

constexpr std::string_view outside_site = "Ulvanor refused to open a link outside its own site";
constexpr std::array<std::string_view, 3> loopback_hosts{"127.0.0.1", "localhost", "[::1]"};

bool is_unicode_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// The code point of a well-formed UTF-8 sequence of `length` bytes starting at `at`.
char32_t decode(std::string_view text, std::size_t at, std::size_t length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    if (length == 1) return byte(0);
    char32_t c = byte(0) & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (byte(k) & 0x3F);
    return c;
}

std::size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    return 2;
}

// Length of the white-space character that ends `text`, or 0.
std::size_t trailing_space_length(std::string_view text) {
    for (std::size_t length = 1; length <= 4 && length <= text.size(); ++length) {
        const auto lead = static_cast<unsigned char>(text[text.size() - length]);
        if ((lead & 0xC0) == 0x80) continue;  // a continuation byte: the sequence starts further back
        if (sequence_length(lead) != length) return 0;
        return is_unicode_space(decode(text, text.size() - length, length)) ? length : 0;
    }
    return 0;
}

}  // namespace

std::string_view trim_unicode_space(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = sequence_length(static_cast<unsigned char>(text.front()));
        if (length > text.size() || !is_unicode_space(decode(text, 0, length))) break;
        text.remove_prefix(length);
    }
    while (const std::size_t length = trailing_space_length(text)) text.remove_suffix(length);
    return text;
}

Result<void> check_site(std::string_view url, std::string_view site_host) {
    const std::optional<Url> parsed = parse_url(url);
    if (!parsed) return fail(std::string(outside_site));
    const UrlRecord& address = parsed->record();
    if (!address.username.empty() || !address.password.empty()) return fail(std::string(outside_site));
    const std::string host = address.host.value_or("");
    const bool on_site = address.scheme == "https" && host == site_host;
    const bool on_loopback = address.scheme == "http" && address.port.has_value() &&
                             std::ranges::find(loopback_hosts, host) != loopback_hosts.end();
    if (!on_site && !on_loopback) return fail(std::string(outside_site));
    return {};
}

Result<std::string> address_to_open(std::string_view url, std::string_view site_host) {
    if (Result<void> allowed = check_site(url, site_host); !allowed) return fail(allowed.error());
    const std::string_view trimmed = trim_unicode_space(url);
    if (!trimmed.starts_with("https://") && !trimmed.starts_with("http://127.0.0.1:")) {
        return fail("Only a secure web address can be opened");
    }
    // Handlers that do not read addresses as browsers do would find another host in the text as typed
    // ("https://ulvanor.example\@evil.com/" is evil.com to some), so they get the parser's own spelling:
    // lower-case ASCII host, "/" separators, no tabs or newlines, everything unusual percent-encoded.
    const std::optional<Url> parsed = parse_url(trimmed);
    if (!parsed) return fail(std::string(outside_site));
    std::string address = parsed->href();
    // Trimming took nothing from the host, so this holds; checked anyway, as it is what the handler gets.
    if (Result<void> allowed = check_site(address, site_host); !allowed) return fail(allowed.error());
    return address;
}

Result<void> open_web_address(std::string_view address) {
    if (auto started = platform::start_url_handler(address); !started) {
        return fail("Could not open the browser: " + started.error());
    }
    return {};
}

void register_commands(bridge::CommandTable& table) {
    table.add({.name = "open_in_browser",
               .runs = bridge::Runs::Main,
               .injected = bridge::Injected::None,
               .params = {{"url", bridge::ArgKind::Text}},
               .run = [](const bridge::CallContext&, const bridge::Arguments& args) -> Result<Json> {
                   const std::string& url = args.text("url");
                   const std::optional<Url> site = parse_url(config::configuration().site);
                   const std::string site_host = site ? site->hostname() : std::string();
                   const Result<std::string> address = address_to_open(url, site_host);
                   if (!address) return fail(address.error());
                   if (Result<void> opened = open_web_address(address.value()); !opened) return fail(opened.error());
                   return Json(nullptr);
               }});
}

}  // namespace hub::web
