#include "web/url.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace hub::web {
namespace {

using nlohmann::json;

// ---- The web-platform-tests address cases -------------------------------------------------------------

// Scripts hand addresses over as strings in which a lone surrogate reads as U+FFFD. The data file spells
// such surrogates as JSON escapes, which a strict JSON reader refuses; they are replaced the same way here.
std::string with_lone_surrogates_replaced(const std::string& text) {
    auto surrogate_at = [&text](std::size_t i, unsigned low, unsigned high) {
        if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return false;
        const unsigned value = std::stoul(text.substr(i + 2, 4), nullptr, 16);
        return value >= low && value <= high;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
            continue;
        }
        const bool high = surrogate_at(i, 0xD800, 0xDBFF);
        if (high && surrogate_at(i + 6, 0xDC00, 0xDFFF)) {
            out += text.substr(i, 12);
            i += 11;
        } else if (high || surrogate_at(i, 0xDC00, 0xDFFF)) {
            out += "\\uFFFD";
            i += 5;
        } else {
            out += text.substr(i, 2);  // any other escape, "\\" included, passes whole
            i += 1;
        }
    }
    return out;
}

json load_conformance_cases() {
    std::ifstream file(HUB_URL_TEST_DATA, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " HUB_URL_TEST_DATA);
    std::stringstream text;
    text << file.rdbuf();
    return json::parse(with_lone_surrogates_replaced(text.str()));
}

// The scheme an address text starts with, as the parser would read it; empty when there is none.
std::string leading_scheme(std::string_view text) {
    std::string scheme;
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= 0x20) ++i;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\t' || c == '\n' || c == '\r') continue;
        if (c == ':') return scheme;
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return "";
        scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return "";
}

struct CaseResult {
    std::string label;  // input and base, for the report
    bool special = false;
    std::string fault;  // empty when the case passes
};

std::string describe_fault(const json& expected, const std::optional<Url>& parsed) {
    if (expected.value("failure", false)) return parsed ? "parsed as " + parsed->href() + ", expected failure" : "";
    if (!parsed) return "failed, expected " + expected.at("href").get<std::string>();
    const std::pair<const char*, std::string> actual[] = {
        {"href", parsed->href()},         {"protocol", parsed->protocol()}, {"username", parsed->username()},
        {"password", parsed->password()}, {"host", parsed->host()},         {"hostname", parsed->hostname()},
        {"port", parsed->port()},         {"pathname", parsed->pathname()}, {"search", parsed->search()},
        {"hash", parsed->hash()},
    };
    for (const auto& [name, value] : actual) {
        const std::string want = expected.at(name).get<std::string>();
        if (value != want) return std::string(name) + " is " + json(value).dump() + ", expected " + json(want).dump();
    }
    return "";
}

CaseResult run_case(const json& entry) {
    const std::string input = entry.at("input").get<std::string>();
    const json& base = entry.at("base");
    CaseResult result;
    result.label = json(input).dump() + (base.is_null() ? "" : " against " + base.dump());
    result.special = is_special_scheme(leading_scheme(input)) ||
                     (base.is_string() && is_special_scheme(leading_scheme(base.get<std::string>())));
    const std::optional<Url> parsed = base.is_null() ? parse_url(input) : parse_url(input, base.get<std::string>());
    result.fault = describe_fault(entry, parsed);
    return result;
}

// Cases this parser fails on purpose or by a known limit, each with its reason. A case that starts to pass
// or a new failure both show up as a difference from this list.
const std::map<std::string, std::string> known_failures = {};

TEST(UrlConformance, PassesTheWebPlatformCases) {
    const json cases = load_conformance_cases();
    int total = 0, passed = 0, special_total = 0, special_passed = 0;
    std::map<std::string, std::string> failed;
    for (const json& entry : cases) {
        if (!entry.is_object()) continue;  // the strings are comments
        const CaseResult result = run_case(entry);
        ++total;
        special_total += result.special;
        if (result.fault.empty()) {
            ++passed;
            special_passed += result.special;
            continue;
        }
        if (result.special) {
            ADD_FAILURE() << result.label << ": " << result.fault;
        } else {
            failed.emplace(result.label, result.fault);
        }
    }
    std::cout << "web-platform address cases: " << passed << " of " << total << " pass; with special schemes "
              << special_passed << " of " << special_total << "\n";
    for (const auto& [label, fault] : failed) {
        const auto known = known_failures.find(label);
        if (known == known_failures.end()) {
            ADD_FAILURE() << "new failure: " << label << ": " << fault;
        } else {
            std::cout << "known failure: " << label << ": " << fault << " (" << known->second << ")\n";
        }
    }
    for (const auto& [label, reason] : known_failures) {
        if (!failed.count(label)) ADD_FAILURE() << "listed as failing but passes: " << label;
    }
    EXPECT_GT(total, 500) << "the data file looks truncated";
}

// ---- Cases the shared data leaves out ---------------------------------------------------------------

struct Expected {
    const char* input;
    const char* base;  // nullptr for none
    const char* href;  // nullptr: parsing fails
    const char* hostname;
    const char* pathname;
};

void expect_parses_as(const Expected& c) {
    SCOPED_TRACE(std::string(c.input) + (c.base ? std::string(" against ") + c.base : ""));
    const auto parsed = c.base ? parse_url(c.input, std::string_view(c.base)) : parse_url(c.input);
    if (c.href == nullptr) {
        EXPECT_FALSE(parsed) << parsed->href();
        return;
    }
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->href(), c.href);
    EXPECT_EQ(parsed->hostname(), c.hostname);
    EXPECT_EQ(parsed->pathname(), c.pathname);
}

// File addresses: drive letters are path segments that ".." cannot climb above, and a relative reference
// keeps the base's drive.
TEST(UrlFile, DriveLettersHostsAndBases) {
    const Expected cases[] = {
        {"file:///C:/a/../..", nullptr, "file:///C:/", "", "/C:/"},
        {"file:///C|/x", nullptr, "file:///C:/x", "", "/C:/x"},
        {"file://C:/x", nullptr, "file:///C:/x", "", "/C:/x"},
        {"file://host/C:/x", nullptr, "file://host/C:/x", "host", "/C:/x"},
        {"file://localhost/x/y", nullptr, "file:///x/y", "", "/x/y"},
        {"file://LOCALHOST/x", nullptr, "file:///x", "", "/x"},
        {"file://1.2.0x3/", nullptr, "file://1.2.0.3/", "1.2.0.3", "/"},
        {"file://[1::]/x", nullptr, "file://[1::]/x", "[1::]", "/x"},
        {"file://a b/", nullptr, nullptr, nullptr, nullptr},
        {"file:/x/%2e%2E/y", nullptr, "file:///y", "", "/y"},
        {"file:c:\\foo\\bar", "file:///tmp/mock/path", "file:///c:/foo/bar", "", "/c:/foo/bar"},
        {"..\\..\\x", "file:///C:/a/b", "file:///C:/x", "", "/C:/x"},
        {"/x", "file:///D:/a/b", "file:///D:/x", "", "/D:/x"},
        {"file:..", "file:///C:/", "file:///C:/", "", "/C:/"},
        {"//x/y", "file:///a", "file://x/y", "x", "/y"},
        {"?q", "file:///a/b?z", "file:///a/b?q", "", "/a/b"},
    };
    for (const Expected& c : cases) expect_parses_as(c);
}

// Internationalised names go through the system's IDNA library, which refuses hyphens, lengths and symbols
// the web accepts: those labels are rebuilt from the parts the library does accept.
TEST(UrlDomain, InternationalNamesWithHyphensLongLabelsAndSymbols) {
    const std::string long_label(70, 'a');
    const std::string long_name = "http://" + long_label + ".\xC3\xA9/";
    const std::string long_host = long_label + ".xn--9ca";
    const std::string long_href = "http://" + long_host + "/";
    const Expected cases[] = {
        {"http://\xC3\xA9.test/", nullptr, "http://xn--9ca.test/", "xn--9ca.test", "/"},
        {"http://-\xC3\xA9.test/", nullptr, "http://xn----bga.test/", "xn----bga.test", "/"},
        {"http://\xC3\xA9-.test/", nullptr, "http://xn----9fa.test/", "xn----9fa.test", "/"},
        {"http://-\xC3\xA9-/", nullptr, "http://xn-----bja/", "xn-----bja", "/"},
        {"http://ab--\xC3\xA9.test/", nullptr, "http://xn--ab---epa.test/", "xn--ab---epa.test", "/"},
        {"http://-x.\xC3\xA9/", nullptr, "http://-x.xn--9ca/", "-x.xn--9ca", "/"},
        {"http://\xEF\xBC\xA7\xEF\xBD\x8F-.com/", nullptr, "http://go-.com/", "go-.com", "/"},  // fullwidth "Go"
        {long_name.c_str(), nullptr, long_href.c_str(), long_host.c_str(), "/"},
        {"http://-\xEF\xB7\x90.test/", nullptr, nullptr, nullptr, nullptr},  // a noncharacter stays refused
        {"http://a\xC2\xAD/", nullptr, "http://a/", "a", "/"},               // a soft hyphen maps to nothing
        {"http://\xC2\xAD/", nullptr, nullptr, nullptr, nullptr},            // ... and nothing is left
        {"http://\xE2\x98\x83.net/", nullptr, "http://xn--n3h.net/", "xn--n3h.net", "/"},  // snowman
        {"http://XN--N3H.net/", nullptr, "http://xn--n3h.net/", "xn--n3h.net", "/"},
        {"http://\xF0\x9F\x92\xA9.test/", nullptr, "http://xn--ls8h.test/", "xn--ls8h.test", "/"},  // emoji
        {"http://xn--ls8h.test/", nullptr, "http://xn--ls8h.test/", "xn--ls8h.test", "/"},
        {"http://\xC2\xA1.test/", nullptr, "http://xn--7a.test/", "xn--7a.test", "/"},  // inverted '!'
        {"http://a\xE2\x98\x83"
         "b.test/",
         nullptr, "http://xn--ab-fsx.test/", "xn--ab-fsx.test", "/"},
        {"http://\xC3\xA9\xE2\x98\x83.test/", nullptr, "http://xn--9ca011q.test/", "xn--9ca011q.test", "/"},
        {"http://-\xE2\x98\x83/", nullptr, "http://xn----1xp/", "xn----1xp", "/"},
        {"http://\xC3\xA9.\xE2\x98\x83.a-.test/", nullptr, "http://xn--9ca.xn--n3h.a-.test/", "xn--9ca.xn--n3h.a-.test",
         "/"},
        {"http://fa\xC3\x9F.test/", nullptr, "http://xn--fa-hia.test/", "xn--fa-hia.test", "/"},  // sharp s stays
        {"http://\xCE\xB2\xCF\x8C\xCE\xBB\xCE\xBF\xCF\x82.test/", nullptr, "http://xn--nxasmm1c.test/",
         "xn--nxasmm1c.test", "/"},                                                       // so does final sigma
        {"http://FA\xE1\xBA\x9E.test/", nullptr, "http://fass.test/", "fass.test", "/"},  // capital sharp s: "ss"
        {"http://xn--zca.test/", nullptr, "http://xn--zca.test/", "xn--zca.test", "/"},
        {"http://\xE2\xBF\xB0.test/", nullptr, nullptr, nullptr, nullptr},  // a symbol the web refuses too
        {"http://xn--a-ecp.test/", nullptr, nullptr, nullptr, nullptr},     // not a valid spelling
        // U+034F is mapped to nothing, which leaves a spelling to check like any other.
        {"http://\xCD\x8FxN--9ca.test/", nullptr, "http://xn--9ca.test/", "xn--9ca.test", "/"},
        {"http://\xCD\x8FxN--6a0.test/", nullptr, nullptr, nullptr, nullptr},
        {"http://fa\xC3\x9F.\xCD\x8FxN--6a0/", nullptr, nullptr, nullptr, nullptr},
    };
    for (const Expected& c : cases) expect_parses_as(c);
}

// Malformed UTF-8 reads as U+FFFD, one for each broken sequence.
TEST(UrlInput, InvalidUtf8ReadsAsReplacementCharacters) {
    const Expected cases[] = {
        {"http://x/\xFF", nullptr, "http://x/%EF%BF%BD", "x", "/%EF%BF%BD"},
        {"http://x/\xE2\x82", nullptr, "http://x/%EF%BF%BD", "x", "/%EF%BF%BD"},
        {"http://x/\xE2\x82z", nullptr, "http://x/%EF%BF%BDz", "x", "/%EF%BF%BDz"},
        {"http://x/\xED\xA0\x80", nullptr, "http://x/%EF%BF%BD%EF%BF%BD%EF%BF%BD", "x",
         "/%EF%BF%BD%EF%BF%BD%EF%BF%BD"},  // an encoded surrogate: three broken bytes
        {"http://x/\xC3\xA9", nullptr, "http://x/%C3%A9", "x", "/%C3%A9"},
    };
    for (const Expected& c : cases) expect_parses_as(c);
}

// The addresses the Hub is asked to open, including those whose text suggests another host than the one
// the browser would visit.
TEST(UrlGetters, AddressesTheHubChecks) {
    struct Case {
        const char* input;
        const char* protocol;
        const char* username;
        const char* password;
        const char* hostname;
        const char* port;
        const char* pathname;
        const char* search;
        const char* hash;
    };
    const Case cases[] = {
        {"  https://ulvanor.example/download/#tabix \n", "https:", "", "", "ulvanor.example", "", "/download/", "",
         "#tabix"},
        {"http://127.0.0.1:8123/callback?code=x", "http:", "", "", "127.0.0.1", "8123", "/callback", "?code=x", ""},
        {"HTTPS://Ulvanor.EXAMPLE:443", "https:", "", "", "ulvanor.example", "", "/", "", ""},
        {"http://0x7f.1:080/", "http:", "", "", "127.0.0.1", "", "/", "", ""},
        {"http://[0:0::1]:8123/", "http:", "", "", "[::1]", "8123", "/", "", ""},
        {"https://ulvanor.example@evil.test/", "https:", "ulvanor.example", "", "evil.test", "", "/", "", ""},
        {"https://a:b@c@ulvanor.example/", "https:", "a", "b%40c", "ulvanor.example", "", "/", "", ""},
        {"https://evil.test\\@ulvanor.example/", "https:", "", "", "evil.test", "", "/@ulvanor.example/", "", ""},
        {"https://ulvanor%2Eexample/", "https:", "", "", "ulvanor.example", "", "/", "", ""},
        {"https://ulvanor.example./", "https:", "", "", "ulvanor.example.", "", "/", "", ""},
        {"https:ulvanor.example", "https:", "", "", "ulvanor.example", "", "/", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const auto url = parse_url(c.input);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->protocol(), c.protocol);
        EXPECT_EQ(url->username(), c.username);
        EXPECT_EQ(url->password(), c.password);
        EXPECT_EQ(url->hostname(), c.hostname);
        EXPECT_EQ(url->port(), c.port);
        EXPECT_EQ(url->pathname(), c.pathname);
        EXPECT_EQ(url->search(), c.search);
        EXPECT_EQ(url->hash(), c.hash);
    }
}

}  // namespace
}  // namespace hub::web
