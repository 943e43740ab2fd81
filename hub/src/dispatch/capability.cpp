/*
 * Decides whether a page's call to a shell command goes through, by checking the calling window
 * first and the command's own grant second.
 */
#include "dispatch/capability.hpp"

namespace hub::dispatch {

bool is_shell_command(std::string_view name) { return name.starts_with("plugin:"); }

bool allows(const Capability& capability, const bridge::Command* command, const bridge::CallingWindow* window) {
    if (window == nullptr || window->label() != capability.window_label || !window->shows_embedded_page()) {
        return false;
    }
    return command != nullptr && command->grant == bridge::Grant::PageWindow;
}

}  // namespace hub::dispatch
