#pragma once
// The caption commands (titlebar_*): the page asks whether it draws the caption by default and how it
// should look, installs it, reports where its Maximise button is and asks whether the pointer is over it.

#include "bridge/command_table.hpp"
#include "frame/caption_state.hpp"

namespace hub::frame {

// Over `caption`, which outlives the table.
void register_commands(bridge::CommandTable& table, CaptionState& caption);

}  // namespace hub::frame
