/*
 * Answers a request path with an embedded asset, its content type and, for HTML, a completed
 * security policy. serve decodes the path, tries a fixed list of candidate keys, and works from
 * the key that matched rather than the one requested. That matched key picks the content type and
 * the inline hashes, so a page reached by fallback still gets the policy made for it.
 */
#include "assets/asset_server.hpp"

#include <array>
#include <optional>

#include "text/percent_decoding.hpp"
#include "text/utf8.hpp"

namespace hub::assets {

namespace {

bool ends_with_any(std::string_view path, std::initializer_list<std::string_view> suffixes) {
    for (std::string_view suffix : suffixes) {
        if (path.ends_with(suffix)) return true;
    }
    return false;
}

bool is_html(std::string_view path) { return ends_with_any(path, {".html", ".htm"}); }

struct Found {
    std::string path;
    std::string bytes;
};

// `path` has no leading "/"; the table's keys do.
std::optional<Found> find_with_fallbacks(const AssetSet& set, const std::string& path) {
    const std::string key = "/" + path;
    // For "docs" this tries "/docs", "/docs.html", "/docs/index.html" and then "/index.html". The
    // order matters, as the first hit wins; get also answers nothing for an asset that does not
    // decompress, and the search then moves on.
    for (const std::string& candidate : {key, key + ".html", key + "/index.html", std::string("/index.html")}) {
        if (auto bytes = get(set, candidate)) return Found{candidate, std::move(*bytes)};
    }
    return std::nullopt;
}

}  // namespace

// Each ill-formed sequence becomes one U+FFFD, as browsers and the rest of the Hub decode.
std::string percent_decode(std::string_view escaped) {
    // Escapes become bytes before UTF-8 is read, so "%C3%A9" joins into one character.
    return text::encode_utf8(text::decode_utf8(text::percent_decode(escaped)));
}

// Suffixes are compared case-sensitively, so "/A.PNG" is typed by its bytes.
std::string content_type_for(std::string_view path, std::string_view bytes) {
    if (is_html(path)) return "text/html";
    if (path.ends_with(".css")) return "text/css";
    if (ends_with_any(path, {".js", ".mjs"})) return "text/javascript";
    if (path.ends_with(".svg")) return "image/svg+xml";
    if (path.ends_with(".png")) return "image/png";
    if (path.ends_with(".json")) return "application/json";
    if (path.ends_with(".ico")) return "image/x-icon";
    // Unknown extension: look at the bytes.
    if (bytes.starts_with("\x89PNG\r\n\x1A\n")) return "image/png";
    if (bytes.starts_with("<!DOCTYPE html") || bytes.starts_with("<!doctype html")) return "text/html";
    return "application/octet-stream";
}

std::string complete_policy(std::string_view base_policy, std::span<const std::string_view> script_hashes,
                            std::span<const std::string_view> page_hashes, std::span<const std::string> nonces) {
    std::string additions;
    for (std::string_view hash : script_hashes) (additions += ' ') += hash;
    for (std::string_view hash : page_hashes) (additions += ' ') += hash;
    for (const std::string& nonce : nonces) (additions += ' ') += nonce;

    std::string policy(base_policy);
    const std::string directive = "script-src";
    std::size_t at = 0;
    // The directive name must start the policy or follow "; ".
    while ((at = policy.find(directive, at)) != std::string::npos) {
        if (at == 0 || policy.compare(at - 2, 2, "; ") == 0) break;
        at += directive.size();
    }
    if (at == std::string::npos) return policy + "; script-src 'self'" + additions;
    // The additions, each led by a space, go before the directive's closing ";" or at the end of
    // the policy: "script-src 'self'; img-src *" with 'nonce-a' becomes "script-src 'self'
    // 'nonce-a'; img-src *".
    const std::size_t end = policy.find(';', at);
    policy.insert(end == std::string::npos ? policy.size() : end, additions);
    return policy;
}

Result<Response> serve(const AssetSet& set, std::string_view request_path, const PolicyParts& policy) {
    std::string_view raw = request_path;
    // The slash goes before decoding, so a trailing "%2F" is kept; "/" ends up empty and becomes
    // "index.html".
    if (raw.ends_with('/')) raw.remove_suffix(1);
    std::string path = percent_decode(raw);
    if (path.starts_with('/')) path.erase(0, 1);
    if (path.empty()) path = "index.html";

    auto found = find_with_fallbacks(set, path);
    if (!found) return fail("asset not found: " + path);

    Response response;
    response.content_type = content_type_for(found->path, found->bytes);
    if (is_html(found->path)) {
        response.content_security_policy =
            complete_policy(policy.base_policy, set.script_hashes, inline_hashes(set, found->path), policy.nonces);
    }
    // The moves come last because the type and the policy are read from found.
    response.path = std::move(found->path);
    response.body = std::move(found->bytes);
    return response;
}

}  // namespace hub::assets
