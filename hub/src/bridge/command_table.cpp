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

}  // namespace hub::bridge
