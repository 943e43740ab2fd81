/*
 * Writes a parsed address back out as text, whole or in parts. href joins the parts in order by
 * way of protocol, host and pathname, and host in turn uses hostname and port. Nothing is escaped
 * or checked here, so the record must already hold encoded text.
 */
#include "web/url.hpp"

namespace hub::web {

bool is_special_scheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
           scheme == "file";
}

bool Url::is_special() const { return is_special_scheme(record_.scheme); }

std::string Url::href() const {
    std::string out = protocol();
    if (record_.host) {
        out += "//";
        // A password without a user name still needs the '@': it is written ":pw@".
        if (!record_.username.empty() || !record_.password.empty()) {
            out += record_.username;
            if (!record_.password.empty()) out += ":" + record_.password;
            out += "@";
        }
        out += host();
    } else if (!record_.opaque_path && record_.path.size() > 1 && record_.path.front().empty()) {
        // Without this, a path starting with an empty segment ("//x") would read back as a host.
        out += "/.";
    }
    out += pathname();
    // A query or fragment that is present but empty keeps its bare "?" or "#" here, whereas search
    // and hash answer "" for it.
    if (record_.query) out += "?" + *record_.query;
    if (record_.fragment) out += "#" + *record_.fragment;
    return out;
}

std::string Url::protocol() const { return record_.scheme + ":"; }

std::string Url::host() const {
    if (!record_.port) return hostname();
    return hostname() + ":" + port();
}

std::string Url::hostname() const { return record_.host.value_or(""); }

std::string Url::port() const { return record_.port ? std::to_string(*record_.port) : ""; }

std::string Url::pathname() const {
    if (record_.opaque_path) return *record_.opaque_path;
    std::string out;
    // No segments give "", and one empty segment gives "/".
    for (const std::string& segment : record_.path) out += "/" + segment;
    return out;
}

std::string Url::search() const {
    if (!record_.query || record_.query->empty()) return "";
    return "?" + *record_.query;
}

std::string Url::hash() const {
    if (!record_.fragment || record_.fragment->empty()) return "";
    return "#" + *record_.fragment;
}

}  // namespace hub::web
