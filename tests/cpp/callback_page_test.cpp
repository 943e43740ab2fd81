/*
 * Checks the whole HTTP response that the browser gets when a sign-in ends, byte for byte, against
 * a page built here and a length written out as a number.
 */
#include "sign_in_listener/callback_page.hpp"

#include <gtest/gtest.h>

#include <string>

namespace hub::sign_in_listener {
namespace {

// The title goes in twice, as the tab's title and as the heading. "You are signed in" has 17 bytes
// and "Sign-in stopped" 15, which counts double, and the texts have 56 and 43: 4 + 13 is the 17
// between 451 and 434.
std::string page(const std::string& title, const std::string& text) {
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + title +
           "</title><style>body{font-family:system-ui,sans-serif;display:flex;align-items:center;"
           "justify-content:center;height:100vh;margin:0;background:#f6f7f9;color:#16181d}div{text-align:center}"
           "h1{font-size:20px;margin:0 0 8px}p{color:#6b7488;margin:0}</style></head><body><div><h1>" +
           title + "</h1><p>" + text + "</p></div></body></html>";
}

TEST(CallbackPage, AnswersEitherPageWithItsExactLength) {
    struct Case {
        SignedIn signed_in;
        std::string page;
        std::size_t length;
    };
    const Case cases[] = {
        {SignedIn::Yes, page("You are signed in", "You can close this tab and go back to where you started."), 451},
        {SignedIn::No, page("Sign-in stopped", "Nothing was shared. You can close this tab."), 434},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Tests the expected page first, so a slip in the text above stops here and is not taken
        // for a wrong response.
        ASSERT_EQ(c.page.size(), c.length);
        EXPECT_EQ(callback_response(c.signed_in),
                  "HTTP/1.1 200 OK\r\n"
                  "Content-Type: text/html; charset=utf-8\r\n"
                  "Content-Length: " +
                      std::to_string(c.length) +
                      "\r\n"
                      "Connection: close\r\n"
                      "\r\n" +
                      c.page);
    }
}

}  // namespace
}  // namespace hub::sign_in_listener
