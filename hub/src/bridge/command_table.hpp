#pragma once
// The one table of program commands. Each command family adds its own entries; nothing else lists them.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/command.hpp"

namespace hub::bridge {

class CommandTable {
public:
    // Adding a name twice is a programming error and throws at start-up.
    void add(Command command);
    // Exact, byte-for-byte lookup.
    const Command* find(std::string_view name) const;
    // The commands granted to the page's window, by name: the page's grant, and the operations the
    // page's API offers.
    std::vector<const Command*> granted_to_page() const;
    // Every command, by name.
    std::vector<const Command*> all() const;

private:
    std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace hub::bridge
