#pragma once
// Which of the shell's own commands a page may call.

#include <span>
#include <string_view>

namespace hub::bridge {

class CallingWindow;

// Shell commands are spelled "plugin:<area>|<operation>"; program commands never contain a colon.
bool is_shell_command(std::string_view name);

struct Capability {
    std::string_view window_label;               // the one window the grant is for
    std::span<const std::string_view> commands;  // the shell commands granted to it
};

// Granted only to the capability's window while it shows an embedded page, and only for listed names.
bool allows(const Capability& capability, std::string_view command, const CallingWindow* window);

}  // namespace hub::bridge
