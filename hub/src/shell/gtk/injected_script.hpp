#pragma once
// The page's API to the host, `UlvanorHost`, injected into the main frame before any page script. Its
// source is page_api.js beside this file, built into the program.

#include <webkit2/webkit2.h>

#include <cstddef>
#include <span>
#include <string_view>

#include "bridge/command_table.hpp"

namespace hub::shell {

// The script-message channel the page API posts its calls to.
inline constexpr const char* bridge_channel = "ulvanor";

// The page-side function the shell calls to hand an event to the page's listeners:
// deliver(event, payload, [[eventId, handler], ...]).
inline constexpr std::string_view event_delivery_function = "window.__ulvanorHostDeliver";

// How many scripts `install_page_api` injects: each gets its own nonce in every HTML response's policy.
inline constexpr std::size_t injected_script_count = 1;

// page_api.js; generated from it at build time.
std::span<const std::span<const unsigned char>> page_api_files();

// Injects page_api.js, called with `top_frame_key` and the page's grant. The page's `UlvanorHost.window`
// and `UlvanorHost.event` offer the commands `commands` grants to the page's window: one method per
// command, named after its operation ("start_resize_dragging" becomes startResizeDragging), whose
// arguments go to the command's parameters in their declared order. `top_frame_key` goes before every
// message the API posts; see BridgeTransport.
void install_page_api(WebKitUserContentManager* content, const bridge::CommandTable& commands,
                      std::string_view top_frame_key);

// Injects `source` into the main frame at document start, after the scripts injected before it.
void inject_script(WebKitUserContentManager* content, std::string_view source);

}  // namespace hub::shell
