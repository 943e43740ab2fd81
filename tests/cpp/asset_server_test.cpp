#include "assets/asset_server.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "config/configuration.hpp"
#include "host/host_context.hpp"
#include "test_env.hpp"

namespace hub::assets {
namespace {

namespace fs = std::filesystem;

const fs::path page_dir = HUB_PAGE_DIR;

std::size_t count(std::string_view text, std::string_view word) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find(word, at)) != std::string_view::npos; at += word.size()) ++n;
    return n;
}

const PolicyParts policy{.base_policy = "default-src 'self'; script-src 'self'; img-src 'self' data:", .nonces = {}};

// A file of the page as the build packs it: the scripts name the suite's web site "@ULVANOR_SITE@", and the
// build writes its own site in.
std::string packed(const fs::path& file) {
    std::string bytes = test::read_file(file);
    if (file.extension() != ".js") return bytes;
    constexpr std::string_view placeholder = "@ULVANOR_SITE@";
    const std::string_view site = config::configuration().site;
    for (std::size_t at = 0; (at = bytes.find(placeholder, at)) != std::string::npos; at += site.size()) {
        bytes.replace(at, placeholder.size(), site);
    }
    return bytes;
}

TEST(EmbeddedAssets, HoldEveryPageFileByteForByte) {
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(page_dir)) {
        if (!entry.is_regular_file()) continue;
        const std::string key = "/" + fs::relative(entry.path(), page_dir).generic_string();
        SCOPED_TRACE(key);
        const auto bytes = get(embedded_assets(), key);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes, packed(entry.path()));
        ++files;
    }
    EXPECT_EQ(embedded_assets().assets.size(), files);
}

TEST(Serve, FindsAssetsWithTheirFallbacks) {
    const std::string index = test::read_file(page_dir / "index.html");
    const std::string formats = test::read_file(page_dir / "shell/formats.js");
    struct Case {
        const char* request;
        const char* served;
        const std::string& body;
        const char* type;
    };
    const Case cases[] = {
        {"/", "/index.html", index, "text/html"},
        {"", "/index.html", index, "text/html"},
        {"/index.html", "/index.html", index, "text/html"},
        {"/index", "/index.html", index, "text/html"},
        {"/shell/formats.js", "/shell/formats.js", formats, "text/javascript"},
        {"shell/formats.js", "/shell/formats.js", formats, "text/javascript"},
        {"/shell/formats.js/", "/shell/formats.js", formats, "text/javascript"},
        {"/shell%2Fformats%2ejs", "/shell/formats.js", formats, "text/javascript"},
        {"/no/such/script.js", "/index.html", index, "text/html"},
        {"/shell/", "/index.html", index, "text/html"},
        {"/%FF%FE.js", "/index.html", index, "text/html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        const Result<Response> response = serve(embedded_assets(), c.request, policy);
        ASSERT_TRUE(response.ok()) << response.error();
        EXPECT_EQ(response.value().path, c.served);
        EXPECT_EQ(response.value().body, c.body);
        EXPECT_EQ(response.value().content_type, c.type);
    }
}

TEST(Serve, GivesHtmlThePolicyWithEveryScriptHashAndTheNonces) {
    std::size_t scripts = 0;
    for (const auto& entry : fs::recursive_directory_iterator(page_dir)) {
        scripts += entry.is_regular_file() && entry.path().extension() == ".js";
    }
    const std::string nonces[] = {"'nonce-abc'"};
    const Result<Response> page = serve(embedded_assets(), "/", {.base_policy = policy.base_policy, .nonces = nonces});
    ASSERT_TRUE(page.ok());
    const std::string& csp = page.value().content_security_policy;
    EXPECT_EQ(count(csp, "'sha256-"), scripts);
    EXPECT_TRUE(csp.starts_with("default-src 'self'; script-src 'self' 'sha256-")) << csp;
    EXPECT_TRUE(csp.ends_with(" 'nonce-abc'; img-src 'self' data:")) << csp;

    const Result<Response> script = serve(embedded_assets(), "/shell/formats.js", policy);
    ASSERT_TRUE(script.ok());
    EXPECT_EQ(script.value().content_security_policy, "");
}

TEST(Serve, FailsOnlyWhenEvenThePageIsMissing) {
    const AssetSet empty{};
    const Result<Response> response = serve(empty, "/shell/x.js", policy);
    ASSERT_FALSE(response.ok());
    EXPECT_EQ(response.error(), "asset not found: shell/x.js");

    const Result<HostContext> context = build_host_context(config::configuration(), empty);
    ASSERT_FALSE(context.ok());
    EXPECT_EQ(context.error(), "the start page /index.html is not among the assets");
}

TEST(CompletePolicy, AppendsToTheScriptDirective) {
    const std::string_view hashes[] = {"'sha256-A'", "'sha256-B'"};
    const std::string_view page[] = {"'sha256-P'"};
    const std::string nonce[] = {"'nonce-N'"};
    struct Case {
        const char* base;
        const char* completed;
    };
    const Case cases[] = {
        {"default-src 'self'; script-src 'self'; img-src data:",
         "default-src 'self'; script-src 'self' 'sha256-A' 'sha256-B' 'sha256-P' 'nonce-N'; img-src data:"},
        {"script-src 'self'", "script-src 'self' 'sha256-A' 'sha256-B' 'sha256-P' 'nonce-N'"},
        {"default-src 'none'; object-src-script-src x; script-src 'self'",
         "default-src 'none'; object-src-script-src x; script-src 'self' 'sha256-A' 'sha256-B' 'sha256-P' 'nonce-N'"},
        {"default-src 'self'", "default-src 'self'; script-src 'self' 'sha256-A' 'sha256-B' 'sha256-P' 'nonce-N'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(complete_policy(c.base, hashes, page, nonce), c.completed);
    }
}

TEST(PercentDecode, DecodesEscapesAndReplacesInvalidUtf8) {
    struct Case {
        const char* input;
        const char* decoded;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"a%20b", "a b"},
        {"%e2%82%ac", "\xE2\x82\xAC"},
        {"%FF", "\xEF\xBF\xBD"},
        {"%C3", "\xEF\xBF\xBD"},
        // A cut sequence is one U+FFFD, as browsers read it; the byte that broke it is read again.
        {"%E2%82", "\xEF\xBF\xBD"},
        {"%E2%82A", "\xEF\xBF\xBD\x41"},
        {"%zz%4", "%zz%4"},
        {"100%", "100%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(percent_decode(c.input), c.decoded);
    }
}

TEST(ContentType, ComesFromTheExtensionThenTheBytes) {
    struct Case {
        const char* path;
        std::string_view bytes;
        const char* type;
    };
    const Case cases[] = {
        {"/index.html", "", "text/html"},
        {"/style.css", "", "text/css"},
        {"/app.js", "", "text/javascript"},
        {"/logo.svg", "<svg", "image/svg+xml"},
        {"/assets/ivra.png", "", "image/png"},
        {"/blob", "\x89PNG\r\n\x1A\n...", "image/png"},
        {"/readme", "hello", "application/octet-stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(content_type_for(c.path, c.bytes), c.type);
    }
}

}  // namespace
}  // namespace hub::assets
