/*
 * Flattens the product identity, the build stamp and, when known, the web view into one JSON
 * object.
 */
#include "about/about_info.hpp"

#include <string>

namespace hub::about {

Json about_info(const config::Identity& identity, const BuildStamp& stamp, const std::optional<WebView>& web_view) {
    // Copies the viewed characters into a string, so the record does not depend on the view's
    // storage.
    const auto text = [](std::string_view value) { return Json(std::string(value)); };
    Json record = Json::object();
    record["app"] = text(identity.product_name);
    record["version"] = text(identity.version);
    record["suiteVersion"] = text(stamp.suite_version);
    record["release"] = text(stamp.release);
    record["build"] = text(stamp.build);
    record["commit"] = text(stamp.commit);
    record["commitDate"] = text(stamp.commit_date);
    record["modified"] = stamp.modified;
    record["gitState"] = text(stamp.git_state);
    record["built"] = text(stamp.built);
    record["target"] = text(stamp.target);
    record["profile"] = text(stamp.profile);
    // The web view's name is itself the key, so it must differ from the keys above or it would
    // overwrite one.
    if (web_view) record[std::string(web_view->name)] = web_view->version;
    return record;
}

}  // namespace hub::about
