/*
 * Answers WebKit's requests for the embedded scheme with files from the asset set. Registration
 * gives WebKit a callback and a heap copy of the source. For each request the callback checks the
 * address, makes fresh nonces and passes them with the base policy to the asset server, then
 * finishes the request with the body and its headers or with an error.
 */
#include "shell/gtk/asset_scheme.hpp"

#include <libsoup/soup.h>

#include <string>

#include "assets/asset_server.hpp"
#include "shell/gtk/embedded_origin.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/script_nonce.hpp"

namespace hub::shell {

namespace {

void finish_with_error(WebKitURISchemeRequest* request, const std::string& message) {
    // Every failure carries the same not-found code; only the message tells the causes apart.
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void finish_with_asset(WebKitURISchemeRequest* request, const assets::Response& asset) {
    // g_bytes_new copies the body, because WebKit may read the stream after this function has
    // returned and the asset is gone. The stream holds its own reference to the bytes, so ours can
    // be dropped at once.
    GBytes* bytes = g_bytes_new(asset.body.data(), asset.body.size());
    auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes));
    g_bytes_unref(bytes);

    auto response = adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(asset.body.size())));
    webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
    webkit_uri_scheme_response_set_content_type(response.get(), asset.content_type.c_str());
    // The type goes into the headers too: without it `fetch` shows the page no Content-Type at all.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", asset.content_type.c_str());
    // With no policy the header is left out rather than sent empty.
    if (!asset.content_security_policy.empty()) {
        soup_message_headers_append(headers, "Content-Security-Policy", asset.content_security_policy.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

Result<assets::Response> serve_request(const AssetSchemeSource& source, WebKitURISchemeRequest* request) {
    if (!is_embedded_uri(webkit_uri_scheme_request_get_uri(request))) {
        return fail(std::string("only ulvanor://localhost/ is served, not ") +
                    webkit_uri_scheme_request_get_uri(request));
    }
    // Every response gets fresh nonces, even one that turns out not to be HTML: generating them is cheap
    // and the server alone knows which file answers.
    Result<std::vector<std::string>> nonces = fresh_script_nonces(source.injected_scripts);
    if (!nonces) return fail(nonces.error());
    // A request without a path is served as the root, "/".
    const char* path = webkit_uri_scheme_request_get_path(request);
    return assets::serve(*source.assets, path != nullptr ? path : "/",
                         assets::PolicyParts{.base_policy = source.base_policy, .nonces = nonces.value()});
}

void answer_request(WebKitURISchemeRequest* request, gpointer data) {
    // Finished on every path: a request left open would hang the page's load.
    try {
        Result<assets::Response> served = serve_request(*static_cast<const AssetSchemeSource*>(data), request);
        if (served) {
            finish_with_asset(request, served.value());
        } else {
            finish_with_error(request, served.error());
        }
    } catch (const std::exception& error) {
        finish_with_error(request, std::string("the asset could not be served: ") + error.what());
    } catch (...) {
        finish_with_error(request, "the asset could not be served");
    }
}

void drop_source(gpointer data) { delete static_cast<AssetSchemeSource*>(data); }

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const AssetSchemeSource& source) {
    // The heap copy lives until WebKit calls drop_source. It copies only the pointer to the assets
    // and the view of the policy, so the asset set and the policy text themselves must outlive the
    // registration.
    webkit_web_context_register_uri_scheme(context, embedded_scheme, answer_request, new AssetSchemeSource(source),
                                           drop_source);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, embedded_scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, embedded_scheme);
}

}  // namespace hub::shell
