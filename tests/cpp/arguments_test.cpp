#include "bridge/arguments.hpp"

#include <gtest/gtest.h>

#include <array>

namespace hub::bridge {
namespace {

struct Case {
    const char* name;
    const char* args;
    const char* error;  // empty: accepted
};

constexpr std::array<Param, 2> launch_params{{{"slug", ArgKind::Text}, {"x", ArgKind::Number}}};

TEST(ExtractArguments, ChecksEachParameterInDeclaredOrder) {
    const Case cases[] = {
        {"all present", R"({"slug":"ivra","x":1})", ""},
        {"extra keys ignored", R"({"slug":"ivra","x":2.5,"other":[1]})", ""},
        {"missing first", R"({"x":1})",
         "invalid args `slug` for command `launch_app`: command launch_app missing required key slug"},
        {"missing second", R"({"slug":"ivra"})",
         "invalid args `x` for command `launch_app`: command launch_app missing required key x"},
        {"first failure wins", R"({"slug":1})",
         "invalid args `slug` for command `launch_app`: invalid type: integer `1`, expected a string"},
        {"null is not text", R"({"slug":null,"x":1})",
         "invalid args `slug` for command `launch_app`: invalid type: null, expected a string"},
        {"bool is not text", R"({"slug":true,"x":1})",
         "invalid args `slug` for command `launch_app`: invalid type: boolean `true`, expected a string"},
        {"text is not a number", R"({"slug":"a","x":"1"})",
         "invalid args `x` for command `launch_app`: invalid type: string \"1\", expected f64"},
        {"array is not a number", R"({"slug":"a","x":[]})",
         "invalid args `x` for command `launch_app`: invalid type: sequence, expected f64"},
        {"not an object", R"(["ivra",1])",
         "invalid args `slug` for command `launch_app`: command launch_app missing required key slug"},
        {"null arguments", "null",
         "invalid args `slug` for command `launch_app`: command launch_app missing required key slug"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<Arguments> result = extract_arguments("launch_app", launch_params, Json::parse(c.args));
        EXPECT_EQ(result.ok() ? "" : result.error(), c.error);
    }
}

TEST(ExtractArguments, ReadsNumbersAsDoublesAndPassesAnyJsonThrough) {
    constexpr std::array<Param, 3> params{{{"key", ArgKind::Text}, {"value", ArgKind::Any}, {"n", ArgKind::Number}}};
    const Result<Arguments> integer = extract_arguments("c", params, Json::parse(R"({"key":"k","value":null,"n":3})"));
    ASSERT_TRUE(integer.ok()) << integer.error();
    EXPECT_EQ(integer.value().text("key"), "k");
    EXPECT_TRUE(integer.value().any("value").is_null());
    EXPECT_DOUBLE_EQ(integer.value().number("n"), 3.0);

    const Result<Arguments> fraction =
        extract_arguments("c", params, Json::parse(R"({"key":"k","value":{"a":[1]},"n":-0.25})"));
    ASSERT_TRUE(fraction.ok()) << fraction.error();
    EXPECT_EQ(fraction.value().any("value"), Json::parse(R"({"a":[1]})"));
    EXPECT_DOUBLE_EQ(fraction.value().number("n"), -0.25);
}

TEST(ExtractArguments, AnyJsonStillHasToBePresent) {
    constexpr std::array<Param, 1> params{{{"value", ArgKind::Any}}};
    const Result<Arguments> result = extract_arguments("set_setting", params, Json::object());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(),
              "invalid args `value` for command `set_setting`: command set_setting missing required key value");
}

}  // namespace
}  // namespace hub::bridge
