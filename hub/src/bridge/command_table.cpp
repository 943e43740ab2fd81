#include "bridge/command_table.hpp"

#include <stdexcept>

namespace hub::bridge {

void CommandTable::add(Command command) {
    std::string name(command.name);
    if (!commands_.emplace(name, std::move(command)).second) {
        throw std::logic_error("command registered twice: " + name);
    }
}

const Command* CommandTable::find(std::string_view name) const {
    auto found = commands_.find(name);
    return found == commands_.end() ? nullptr : &found->second;
}

std::vector<std::string_view> CommandTable::names() const {
    std::vector<std::string_view> names;
    for (const auto& [name, command] : commands_) names.push_back(command.name);
    return names;
}

}  // namespace hub::bridge
