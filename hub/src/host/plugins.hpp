#pragma once
// The shell plug-ins the host registers. They are held with their configuration only: nothing in the
// program calls them, and the page's grant names none of their commands, so every page call is refused.

#include <string_view>
#include <variant>

#include "config/configuration.hpp"

namespace hub {

struct UpdaterPlugin {
    config::UpdaterSettings settings;
};

struct ProcessPlugin {};

using Plugin = std::variant<UpdaterPlugin, ProcessPlugin>;

}  // namespace hub
