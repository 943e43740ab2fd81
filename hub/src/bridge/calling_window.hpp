#pragma once
// The window a call came from, as the shell backend presents it: the operations behind the shell's own
// commands ("plugin:window|<operation>", "plugin:event|<operation>"). The commands check their arguments
// before they get here; the backend does only the platform's part.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json.hpp"
#include "core/result.hpp"

namespace hub::bridge {

enum class WindowEdge { North, South, East, West, NorthEast, NorthWest, SouthEast, SouthWest };

// Each channel 0 to 1.
struct Colour {
    double red;
    double green;
    double blue;
    double alpha;
};

// How the page's caption should look on this desktop (titlebar_appearance).
struct CaptionAppearance {
    std::string platform;  // "windows", "linux"
    std::string style;
    std::string layout;  // the button order, as GTK's decoration layout writes it: ":minimize,maximize,close"
    std::vector<std::pair<std::string, std::string>> icons;  // button name -> image as a data address
    std::uint8_t corner_radius = 0;
};

class CallingWindow {
public:
    virtual ~CallingWindow() = default;
    virtual std::string_view label() const = 0;
    // True while the window shows a page of the embedded assets (never a remote page).
    virtual bool shows_embedded_page() const = 0;

    // A drag starts from the pointer press that led to the call; they fail when there was none.
    virtual Result<void> start_dragging() = 0;
    virtual Result<void> start_resize_dragging(WindowEdge edge) = 0;
    virtual Result<void> toggle_maximize() = 0;
    virtual Result<void> minimize() = 0;
    virtual Result<void> close() = 0;
    virtual Result<bool> is_maximized() = 0;
    virtual Result<void> set_background_color(const Colour& colour) = 0;

    // The caption the page draws in place of the system's (the frame family). Installing gives the page
    // the caption strip: on Windows the caption's window procedure and a frame change; where the frame is
    // fixed when the window opens, a check that it is the page's. Fails with the shell's text when the
    // window cannot have it.
    virtual Result<void> install_caption() = 0;
    // The window's dots per inch (96 is 1:1); 0 when the system does not say.
    virtual Result<unsigned> dots_per_inch() = 0;
    virtual Result<CaptionAppearance> caption_appearance() = 0;

    // The page's event listeners: the window keeps them, and hands each event to the page's callbacks.
    // Answers the new listener's event id.
    virtual std::int64_t listen(std::string event, std::int64_t handler) = 0;
    // Unknown ids are fine: the listener may already be gone with an earlier page.
    virtual void unlisten(std::string_view event, std::int64_t event_id) = 0;
    virtual void emit(std::string_view event, const Json& payload) = 0;
};

}  // namespace hub::bridge
