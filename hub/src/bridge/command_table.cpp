/*
 * Keeps commands in a map ordered by name, which gives the lists their order and exposes
 * duplicates.
 */
#include "bridge/command_table.hpp"

#include <stdexcept>

namespace hub::bridge {

void CommandTable::add(Command command) {
    std::string name(command.name);
    // When the name is taken, emplace leaves the first entry in place and reports false.
    if (!commands_.emplace(name, std::move(command)).second) {
        throw std::logic_error("command registered twice: " + name);
    }
}

const Command* CommandTable::find(std::string_view name) const {
    auto found = commands_.find(name);
    return found == commands_.end() ? nullptr : &found->second;
}

std::vector<const Command*> CommandTable::granted_to_page() const {
    std::vector<const Command*> granted;
    for (const auto& [name, command] : commands_) {
        // Map nodes do not move on insertion, so these pointers stay valid when more commands are
        // added.
        if (command.grant == Grant::PageWindow) granted.push_back(&command);
    }
    return granted;
}

std::vector<const Command*> CommandTable::all() const {
    std::vector<const Command*> every;
    every.reserve(commands_.size());
    for (const auto& [name, command] : commands_) every.push_back(&command);
    return every;
}

}  // namespace hub::bridge
