#pragma once
// The one table of program commands. Each command family adds its own entries; nothing else lists them.

#include <map>
#include <string>
#include <string_view>

#include "bridge/command.hpp"

namespace hub::bridge {

class CommandTable {
public:
    // Adding a name twice is a programming error and throws at start-up.
    void add(Command command);
    // Exact, byte-for-byte lookup.
    const Command* find(std::string_view name) const;

private:
    std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace hub::bridge
