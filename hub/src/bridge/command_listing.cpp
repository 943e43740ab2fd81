/*
 * Renders the command table as JSON, one object per command, in the name order that all() gives.
 */
#include "bridge/command_listing.hpp"

#include <string>

namespace hub::bridge {

namespace {

const char* kind_name(ArgKind kind) {
    switch (kind) {
        case ArgKind::Text:
            return "text";
        case ArgKind::Number:
            return "number";
        case ArgKind::Any:
            return "any";
        case ArgKind::Optional:
            return "optional";
    }
    return "any";
}

}  // namespace

Json command_listing(const CommandTable& commands) {
    Json listing = Json::array();
    for (const Command* command : commands.all()) {
        Json params = Json::array();
        for (const Param& param : command->params) {
            // nlohmann::json reads a braced list of string-led pairs as an object, so this appends
            // one object with two members and not two arrays.
            params.push_back({{"key", std::string(param.key)}, {"kind", kind_name(param.kind)}});
        }
        listing.push_back({{"name", std::string(command->name)}, {"params", std::move(params)}});
    }
    return listing;
}

}  // namespace hub::bridge
