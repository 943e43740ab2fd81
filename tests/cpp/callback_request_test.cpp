/*
 * Feeds request lines, whole and malformed, to the parser of the sign-in callback and compares the
 * code, state and error it finds. A line with nothing usable in it gives an empty result, not a
 * failure. Values are percent-decoded, while keys are compared as they were sent.
 */
#include "sign_in_listener/callback_request.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace hub::sign_in_listener {
namespace {

TEST(CallbackRequest, ReadsCodeStateAndErrorFromTheQuery) {
    const auto none = std::nullopt;
    struct Case {
        std::string name;
        std::string line;
        // Code, state and error, in that order. A missing key stays nullopt while "code=" gives an
        // empty string, so the two can be told apart.
        Callback expected;
    };
    // In "/?a?code=c&code=d?e" the first piece has the key "a?code" and is ignored; the second
    // gives "d?e". A plus must become a space before percent signs are decoded, or the %2B in
    // "a%2Bb+c" would end up as a space too. A byte that is not UTF-8 becomes EF BF BD, the
    // replacement character; that literal is split before the b, which would otherwise be read as
    // another hex digit.
    const Case cases[] = {
        {"code and state", "GET /callback?code=abc&state=xyz HTTP/1.1\r\n", {"abc", "xyz", none}},
        {"any path", "GET /anything?state=s&code=c HTTP/1.1\r\n", {"c", "s", none}},
        {"an error instead of a code",
         "GET /callback?error=access_denied&state=s HTTP/1.1\r\n",
         {none, "s", "access_denied"}},
        {"code and error both", "GET /?code=c&error=e HTTP/1.1\r\n", {"c", none, "e"}},
        {"no query", "GET /callback HTTP/1.1\r\n", {}},
        {"an icon", "GET /favicon.ico HTTP/1.1\r\n", {}},
        {"state alone", "GET /callback?state=s HTTP/1.1\r\n", {none, "s", none}},
        {"empty line", "", {}},
        {"method alone", "GET\r\n", {}},
        {"the method is not examined", "BREW /?code=c", {"c", none, none}},
        {"nothing after the target is read", "GET /?code=c HTTP/1.1 ?code=d", {"c", none, none}},
        {"the query ends at white space", "GET /?code=a b", {"a", none, none}},
        {"Unicode white space splits the line", "GET\xC2\xA0/?code=c\xE2\x80\xA8HTTP/1.1", {"c", none, none}},
        {"leading white space", "  \tGET  /?code=c", {"c", none, none}},
        {"the first question mark starts the query", "GET /?a?code=c&code=d?e", {"d?e", none, none}},
        {"plus and an escaped plus", "GET /?code=a%2Bb+c", {"a+b c", none, none}},
        {"percent at the end", "GET /?code=100%", {"100%", none, none}},
        {"percent with one byte after it", "GET /?code=1%4", {"1%4", none, none}},
        {"percent without hex digits", "GET /?code=%zz1", {"%zz1", none, none}},
        {"lower and upper case digits", "GET /?code=%c3%A9", {"\xC3\xA9", none, none}},
        {"bytes that are not UTF-8",
         "GET /?code=a%FFb%C3",
         {"a\xEF\xBF\xBD"
          "b\xEF\xBF\xBD",
          none, none}},
        {"further equals signs belong to the value", "GET /?code=x=y", {"x=y", none, none}},
        {"an empty value", "GET /?code=&state=", {"", "", none}},
        {"keys are case-sensitive", "GET /?Code=x&STATE=y", {}},
        {"keys are not decoded", "GET /?c%6Fde=x", {}},
        {"a later repeat wins", "GET /?code=1&code=2", {"2", none, none}},
        {"pieces without equals sign are skipped", "GET /?&&code&code=c&", {"c", none, none}},
        {"other keys are ignored", "GET /?scope=all&code=c&x=1", {"c", none, none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_callback_request(c.line), c.expected);
    }
}

}  // namespace
}  // namespace hub::sign_in_listener
