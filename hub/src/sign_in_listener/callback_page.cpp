/*
 * Builds a complete HTTP response around a small fixed HTML page and sends it as the last thing on
 * the connection. write_callback_page gets the bytes from callback_response, which picks one of
 * two texts and has page_markup put it into the page.
 */
#include "sign_in_listener/callback_page.hpp"

#include <string_view>

namespace hub::sign_in_listener {

namespace {

struct PageText {
    std::string_view title;
    std::string_view text;
};

constexpr PageText signed_in_page{"You are signed in", "You can close this tab and go back to where you started."};
constexpr PageText stopped_page{"Sign-in stopped", "Nothing was shared. You can close this tab."};

// The styles are inline, so the page needs no second request, which this connection would not
// answer.
constexpr std::string_view style =
    "body{font-family:system-ui,sans-serif;display:flex;align-items:center;justify-content:center;"
    "height:100vh;margin:0;background:#f6f7f9;color:#16181d}div{text-align:center}"
    "h1{font-size:20px;margin:0 0 8px}p{color:#6b7488;margin:0}";

// The title and text are fixed texts of ours and need no escaping.
std::string page_markup(const PageText& page) {
    std::string html = R"(<!doctype html><html><head><meta charset="utf-8"><title>)";
    html += page.title;
    html += "</title><style>";
    html += style;
    html += "</style></head><body><div><h1>";
    html += page.title;
    html += "</h1><p>";
    html += page.text;
    html += "</p></div></body></html>";
    return html;
}

}  // namespace

std::string callback_response(SignedIn signed_in) {
    // Built first, because its length has to be written ahead of it.
    const std::string page = page_markup(signed_in == SignedIn::Yes ? signed_in_page : stopped_page);
    // Content-Length counts bytes, as size() does, so it would stay right with non-ASCII text. The
    // empty line ends the headers.
    return "HTTP/1.1 200 OK\r\n"
           "Content-Type: text/html; charset=utf-8\r\n"
           "Content-Length: " +
           std::to_string(page.size()) +
           "\r\n"
           "Connection: close\r\n"
           "\r\n" +
           page;
}

void write_callback_page(platform::TcpConnection connection, SignedIn signed_in) {
    (void)connection.write_all(callback_response(signed_in));
    // Carries out the "Connection: close" the response announced, whether or not the write
    // succeeded.
    connection.close();
}

}  // namespace hub::sign_in_listener
