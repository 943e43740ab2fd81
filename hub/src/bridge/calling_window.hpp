#pragma once
// The window a call came from, as the bridge knows it: its label and whether it shows the embedded page,
// which the page's grant is checked against. What a command family needs of the window besides (moving
// it, its caption) is an interface of that family's own, which the shell backend's window implements too;
// the family asks the calling window for it, so the bridge holds no family's types.

#include <string>
#include <string_view>

#include "core/result.hpp"

namespace hub::bridge {

class CallingWindow {
public:
    virtual ~CallingWindow() = default;
    virtual std::string_view label() const = 0;
    // True while the window shows a page of the embedded assets (never a remote page).
    virtual bool shows_embedded_page() const = 0;
};

// The calling window as the family's interface `Facet`. Fails for a window that does not offer it (a front
// end that cannot do what `command` asks).
template <class Facet>
Result<Facet*> window_as(CallingWindow& window, std::string_view command) {
    if (auto* facet = dynamic_cast<Facet*>(&window)) return facet;
    return fail("the window cannot do " + std::string(command));
}

}  // namespace hub::bridge
