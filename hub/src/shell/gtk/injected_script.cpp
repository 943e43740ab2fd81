/*
 * Puts together the page API's script and registers scripts with WebKit's content manager. The
 * built-in source becomes a call whose arguments, the key and the grant, are written as JSON
 * literals. That text goes through the same injection step as any additional script, which limits
 * it to the top frame of embedded pages.
 */
#include "shell/gtk/injected_script.hpp"

#include <string>

#include "bridge/page_grant.hpp"
#include "core/json.hpp"
#include "shell/gtk/embedded_origin.hpp"

namespace hub::shell {

namespace {

std::string_view page_api_source() {
    const std::span<const unsigned char> file = page_api_files().front();
    return {reinterpret_cast<const char*>(file.data()), file.size()};
}

// ASCII-only JSON is also valid JavaScript source, whatever the text holds.
std::string script_literal(const Json& value) { return value.dump(-1, ' ', true, Json::error_handler_t::replace); }

// The file is one function expression; the line break keeps a comment at its end from swallowing the bracket.
std::string page_api_script(const bridge::CommandTable& commands, std::string_view top_frame_key) {
    // With the key "k" the text ends in )("k", grant); so the function runs as soon as the script
    // is injected.
    return "(" + std::string(page_api_source()) + "\n)(" + script_literal(Json(std::string(top_frame_key))) + ", " +
           script_literal(bridge::page_grant(commands)) + ");";
}

}  // namespace

void install_page_api(WebKitUserContentManager* content, const bridge::CommandTable& commands,
                      std::string_view top_frame_key) {
    webkit_user_content_manager_register_script_message_handler_with_reply(content, bridge_channel, nullptr);
    inject_script(content, page_api_script(commands, top_frame_key));
}

void inject_script(WebKitUserContentManager* content, std::string_view source_text) {
    // The copy supplies the terminating null that WebKit's C call needs and a string_view does not
    // promise.
    const std::string source(source_text);
    const std::string embedded_pages = embedded_uri("*");
    const char* const allowed[] = {embedded_pages.c_str(), nullptr};
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr);
    webkit_user_content_manager_add_script(content, script);
    // The content manager holds its own reference, so this one is released.
    webkit_user_script_unref(script);
}

}  // namespace hub::shell
