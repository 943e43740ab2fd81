#pragma once
// The About record: which build is running, as a fault report quotes it.

#include <optional>
#include <string>
#include <string_view>

#include "about/build_stamp.hpp"
#include "config/configuration.hpp"
#include "core/json.hpp"

namespace hub::about {

// The web-view library the front end shows the page in, by its own name, and the version running.
struct WebView {
    std::string_view name;
    std::string version;
};

// Members in the order the page's report reads them; the last is keyed by the web view's own name and
// holds its version. A front end without a window (hub-invoke) has no web view, and the record ends with
// `profile`.
Json about_info(const config::Identity& identity, const BuildStamp& stamp, const std::optional<WebView>& web_view);

}  // namespace hub::about
