// url-parse [--base URL]
//
// Reads one web address per line on standard input and prints, for each, one JSON line with the parts a
// script's URL object shows (href, protocol, username, password, host, hostname, port, pathname, search,
// hash), or {"failure":true} when it is no valid address. With --base, each line is read relative to URL.
// Lets other tools compare this parser with another one; usage errors exit 2.

#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "web/url.hpp"

namespace {

nlohmann::json describe(const std::optional<hub::web::Url>& url) {
    if (!url) return {{"failure", true}};
    return {
        {"href", url->href()},         {"protocol", url->protocol()}, {"username", url->username()},
        {"password", url->password()}, {"host", url->host()},         {"hostname", url->hostname()},
        {"port", url->port()},         {"pathname", url->pathname()}, {"search", url->search()},
        {"hash", url->hash()},
    };
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::string> base;
    if (argc == 3 && std::string_view(argv[1]) == "--base") {
        base = argv[2];
    } else if (argc != 1) {
        std::cerr << "usage: url-parse [--base URL] < addresses\n";
        return 2;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        const auto url = base ? hub::web::parse_url(line, std::string_view(*base)) : hub::web::parse_url(line);
        // The parts are ASCII; the replacement handler only guards the output against surprises.
        std::cout << describe(url).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    }
    return 0;
}
