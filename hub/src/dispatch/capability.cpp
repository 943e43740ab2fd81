#include "bridge/capability.hpp"

#include "bridge/command.hpp"

namespace hub::bridge {

bool is_shell_command(std::string_view name) { return name.starts_with("plugin:"); }

bool allows(const Capability& capability, const Command* command, const CallingWindow* window) {
    if (window == nullptr || window->label() != capability.window_label || !window->shows_embedded_page()) {
        return false;
    }
    return command != nullptr && command->grant == Grant::PageWindow;
}

}  // namespace hub::bridge
