#pragma once
// The web view that shows the page, locked to the embedded origin.

#include <webkit2/webkit2.h>

namespace hub::shell {

struct PageViewParts {
    WebKitWebContext* context = nullptr;
    WebKitUserContentManager* content = nullptr;
    bool controlled_by_automation = false;
    // The web process writes the page's console messages out (the start-up benchmark reads its marks there).
    bool console_to_stdout = false;
};

// A floating reference, as GTK widgets come: the window that packs it owns it.
WebKitWebView* create_page_view(const PageViewParts& parts);

}  // namespace hub::shell
