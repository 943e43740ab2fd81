#pragma once
// Taking a command's page arguments out of the JSON object the page sent.

#include <span>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "core/result.hpp"

namespace hub::bridge {

enum class ArgKind {
    Text,      // a JSON string
    Number,    // any JSON number, read as a double
    Any,       // any JSON value, null included, passed on unchanged
    Optional,  // any JSON value, or no member at all (read as null): never refused
};

struct Param {
    std::string_view key;
    ArgKind kind;
};

// The page arguments of one call, checked against the command's declared parameters.
class Arguments {
public:
    const std::string& text(std::string_view key) const;
    double number(std::string_view key) const;
    const Json& any(std::string_view key) const;

private:
    friend Result<Arguments> extract_arguments(std::string_view command, std::span<const Param> params,
                                               const Json& args);
    Json values_ = Json::object();
};

// Checks the parameters in their declared order; the first one missing or of the wrong kind ends the
// call with the bridge's text for it. Keys the command does not name are ignored.
Result<Arguments> extract_arguments(std::string_view command, std::span<const Param> params, const Json& args);

// The bridge's text for an argument the command refuses after extraction (an unknown edge, ...).
Error invalid_argument(std::string_view command, std::string_view key, std::string_view reason);

// How the JSON reader describes a value that is not of the expected kind.
std::string describe_mismatch(const Json& value, ArgKind expected);

}  // namespace hub::bridge
