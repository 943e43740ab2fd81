#include "dispatch/call_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/json_nesting.hpp"

namespace hub::dispatch {
namespace {

std::string nested(std::size_t depth, std::string_view inner = "0") {
    return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

// A set_setting call whose value is nested so that the whole message is `depth` deep.
std::string call_nested(std::size_t depth) {
    return R"({"command":"set_setting","args":{"key":"ui.x","value":)" + nested(depth - 2) + "}}";
}

TEST(CallText, LimitsAreCheckedBeforeTheTextIsParsed) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;  // empty: accepted
    };
    const std::string padding(max_call_bytes, ' ');
    const Case cases[] = {
        {"a plain call", R"({"command":"installed_apps"})", ""},
        {"args nested to the limit", call_nested(max_call_depth), ""},
        {"one level past the limit", call_nested(max_call_depth + 1), std::string(call_too_deep)},
        {"60,000 levels", call_nested(60'000), std::string(call_too_deep)},
        {"100,000 opening brackets and nothing else", std::string(100'000, '['), std::string(call_too_deep)},
        {"brackets inside strings do not count",
         R"({"command":"emit","args":")" + std::string(1000, '[') + R"(\"{{{{"})", ""},
        {"at the size limit", R"({"command":"c"})" + padding.substr(15), ""},
        {"one byte past it", R"({"command":"c"})" + padding.substr(14), std::string(call_too_large)},
        {"not JSON", "{\"command\":", "the bridge message is not a JSON object"},
        {"not an object", "[1]", "the bridge message is not a JSON object"},
        // The JSON library reads a NUL as the text's end: without the check this would be the plain call.
        {"a NUL byte and more after a call", std::string(R"({"command":"installed_apps"})") + '\0' + "{",
         "the bridge message is not a JSON object"},
        {"no command", R"({"args":{}})", "the bridge message names no command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<Call> call = parse_call(c.text);
        if (c.error.empty()) {
            EXPECT_TRUE(call.ok()) << call.error();
        } else {
            ASSERT_FALSE(call.ok());
            EXPECT_EQ(call.error(), c.error);
        }
    }
}

TEST(CallText, ArgsDefaultToAnEmptyObjectAndPassUnchanged) {
    Result<Call> bare = parse_call(R"({"command":"installed_apps"})");
    ASSERT_TRUE(bare.ok());
    EXPECT_EQ(bare.value().command, "installed_apps");
    EXPECT_EQ(bare.value().args, Json::object());

    Result<Call> with_args = parse_call(R"({"command":"set_setting","args":{"key":"uiTheme","value":[null]}})");
    ASSERT_TRUE(with_args.ok());
    EXPECT_EQ(with_args.value().args, (Json{{"key", "uiTheme"}, {"value", Json::array({nullptr})}}));
}

TEST(JsonNesting, TextAndValueAgree) {
    struct Case {
        const char* text;
        std::size_t depth;
    };
    const Case cases[] = {
        {"0", 0},
        {R"("[{")", 0},
        {R"("\"[")", 0},
        {"[]", 1},
        {R"({"a":[{}]})", 3},
        {R"([[1],[[2]],{"b":"]]]"}])", 3},
        {R"([["\\"],[["\\\"[["]]])", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Json value = Json::parse(c.text);
        EXPECT_FALSE(text_nested_deeper_than(c.text, c.depth));
        EXPECT_FALSE(value_nested_deeper_than(value, c.depth));
        if (c.depth > 0) {
            EXPECT_TRUE(text_nested_deeper_than(c.text, c.depth - 1));
            EXPECT_TRUE(value_nested_deeper_than(value, c.depth - 1));
        }
    }
}

}  // namespace
}  // namespace hub::dispatch
