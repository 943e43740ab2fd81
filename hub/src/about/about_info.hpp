#pragma once
// The About record: which build is running, as a fault report quotes it.

#include <optional>

#include "about/build_stamp.hpp"
#include "bridge/calling_window.hpp"
#include "config/configuration.hpp"
#include "core/json.hpp"

namespace hub::about {

// Members in the order the page's report reads them; the last is keyed by the web view's own name and
// holds its version. A call from no window (hub-invoke) has no web view, and the record ends with
// `profile`.
Json about_info(const config::Identity& identity, const BuildStamp& stamp,
                const std::optional<bridge::WebView>& web_view);

}  // namespace hub::about
