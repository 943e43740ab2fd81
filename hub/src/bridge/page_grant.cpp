/*
 * Turns the table's granted commands into JSON pairs of name and parameter keys; the parameter
 * kinds are left out.
 */
#include "bridge/page_grant.hpp"

#include <string>

namespace hub::bridge {

Json page_grant(const CommandTable& commands) {
    Json granted = Json::array();
    for (const Command* command : commands.granted_to_page()) {
        Json keys = Json::array();
        for (const Param& param : command->params) keys.push_back(std::string(param.key));
        granted.push_back(Json::array({std::string(command->name), std::move(keys)}));
    }
    return granted;
}

}  // namespace hub::bridge
