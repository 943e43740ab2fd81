/*
 * Registers the recent-document commands in the bridge's table. Each handler turns the page's
 * loosely typed arguments into the forms the native code takes, then passes them to the list,
 * forget or reopen functions. The handlers capture nothing, so they hold no state between calls.
 * The three that take an id also pass on an optional starred key, while the starred list takes a
 * whole set of keys.
 */
#include "recent/recent_commands.hpp"

#include <optional>
#include <string_view>

#include "recent/forget.hpp"
#include "recent/recent_list.hpp"
#include "recent/reopen.hpp"

namespace hub::recent {

namespace {

// The page names the star that keeps a document beyond the listed ones by its key; anything but a text
// names none.
std::optional<std::string_view> starred_key(const bridge::Arguments& args) {
    const Json& key = args.any("starred");
    if (!key.is_string()) return std::nullopt;
    // This is a view of the text inside the Json value, not a copy, so it must not be kept longer
    // than that argument.
    return key.get_ref<const std::string&>();
}

// Refuses the whole list when one element is not a text, rather than skipping it. The array check
// comes first because looping over a Json object would walk its values.
Result<DocumentKeys> document_keys(const Json& keys) {
    if (!keys.is_array()) return bridge::invalid_argument("starred_documents", "keys", "expected a list of texts");
    DocumentKeys set;
    for (const Json& key : keys) {
        if (!key.is_string()) return bridge::invalid_argument("starred_documents", "keys", "expected a list of texts");
        // Repeated keys collapse here: two equal keys leave one entry, so they ask for one
        // document.
        set.insert(key.get<std::string>());
    }
    return set;
}

}  // namespace

void register_commands(bridge::CommandTable& table) {
    table.add({.name = "recent_documents",
               .runs = bridge::Runs::Main,
               .injected = bridge::Injected::None,
               .params = {{"withPaths", bridge::ArgKind::Optional}},
               .run = [](const bridge::CallContext&, const bridge::Arguments& args) -> Result<Json> {
                   // Only a Json true asks for paths; the text "true" or the number 1 compares
                   // unequal and gets records without them.
                   return recent_documents(args.any("withPaths") == Json(true));
               }});
    table.add({.name = "starred_documents",
               .runs = bridge::Runs::Main,
               .injected = bridge::Injected::None,
               .params = {{"keys", bridge::ArgKind::Any}},
               .run = [](const bridge::CallContext&, const bridge::Arguments& args) -> Result<Json> {
                   HUB_TRY_DECLARE(keys, document_keys(args.any("keys")));
                   return starred_documents(keys);
               }});
    table.add({.name = "forget_recent",
               .runs = bridge::Runs::Main,
               .injected = bridge::Injected::None,
               .params = {{"id", bridge::ArgKind::Text}, {"starred", bridge::ArgKind::Optional}},
               .run = [](const bridge::CallContext&, const bridge::Arguments& args) -> Result<Json> {
                   return forget_recent_with_star(args.text("id"), starred_key(args));
               }});
    table.add({.name = "launch_recent",
               .runs = bridge::Runs::Main,
               .injected = bridge::Injected::None,
               .params = {{"id", bridge::ArgKind::Text}, {"starred", bridge::ArgKind::Optional}},
               .run = [](const bridge::CallContext&, const bridge::Arguments& args) -> Result<Json> {
                   // The key matters beyond the first 30 documents: the 31st resolves only when
                   // the key is its own and it is the newest with that key.
                   return launch_recent_with_star(args.text("id"), starred_key(args));
               }});
    // Asking the file manager goes over the session bus, which may take a while to answer: not on the loop.
    table.add({.name = "open_recent_folder",
               .runs = bridge::Runs::Async,
               .injected = bridge::Injected::None,
               .params = {{"id", bridge::ArgKind::Text}, {"starred", bridge::ArgKind::Optional}},
               .run = [](const bridge::CallContext&, const bridge::Arguments& args) -> Result<Json> {
                   return open_recent_folder(args.text("id"), starred_key(args));
               }});
}

}  // namespace hub::recent
