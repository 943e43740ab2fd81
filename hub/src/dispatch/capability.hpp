#pragma once
// Which of the shell's own commands a page may call.

#include <string_view>

#include "bridge/command.hpp"

namespace hub::dispatch {

// Shell commands are spelled "plugin:<area>|<operation>"; program commands never contain a colon.
bool is_shell_command(std::string_view name);

struct Capability {
    std::string_view window_label;  // the one window the grant is for
};

// Granted only to the capability's window while it shows an embedded page, and only for commands of the
// table marked as granted to it (`command` is null for a name the table does not hold).
bool allows(const Capability& capability, const bridge::Command* command, const bridge::CallingWindow* window);

}  // namespace hub::dispatch
