/*
 * Turns a page's JSON arguments into checked Arguments and words the refusals. extract_arguments
 * walks the declared parameters, tests each value with accepts, and copies it under its key or
 * returns an error through invalid_argument. The accessors rely on those checks, so a handler must
 * ask for keys its command declared, by the matching kind.
 */
#include "bridge/arguments.hpp"

#include <string>

namespace hub::bridge {

namespace {

bool accepts(ArgKind kind, const Json& value) {
    switch (kind) {
        case ArgKind::Text:
            return value.is_string();
        case ArgKind::Number:
            return value.is_number();
        case ArgKind::Any:
        case ArgKind::Optional:
            return true;
    }
    return false;
}

std::string_view expectation(ArgKind kind) {
    switch (kind) {
        case ArgKind::Text:
            return "a string";
        case ArgKind::Number:
            return "f64";
        case ArgKind::Any:
        case ArgKind::Optional:
            return "any valid JSON value";
    }
    return "";
}

// Integers and floats are told apart here though both pass as Number: 5 sent for a Text parameter
// reads "invalid type: integer `5`, expected a string". For strings, dump adds the quotes and
// escapes.
std::string describe_value(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "integer `" + value.dump() + "`";
        case Json::value_t::number_float:
            return "floating point `" + value.dump() + "`";
        case Json::value_t::string:
            return "string " + value.dump();
        case Json::value_t::array:
            return "sequence";
        case Json::value_t::object:
            return "map";
        default:
            return "value";
    }
}

}  // namespace

Error invalid_argument(std::string_view command, std::string_view key, std::string_view reason) {
    return fail("invalid args `" + std::string(key) + "` for command `" + std::string(command) +
                "`: " + std::string(reason));
}

std::string describe_mismatch(const Json& value, ArgKind expected) {
    return "invalid type: " + describe_value(value) + ", expected " + std::string(expectation(expected));
}

Result<Arguments> extract_arguments(std::string_view command, std::span<const Param> params, const Json& args) {
    Arguments extracted;
    for (const Param& param : params) {
        const std::string key(param.key);
        // An absent Optional is stored as null, so any() finds the key; this holds even when args
        // is no object at all.
        if (param.kind == ArgKind::Optional && !(args.is_object() && args.contains(key))) {
            extracted.values_[key] = nullptr;
            continue;
        }
        if (!args.is_object() || !args.contains(key)) {
            return invalid_argument(command, key, "command " + std::string(command) + " missing required key " + key);
        }
        const Json& value = args.at(key);
        if (!accepts(param.kind, value)) {
            return invalid_argument(command, key, describe_mismatch(value, param.kind));
        }
        extracted.values_[key] = value;
    }
    return extracted;
}

// The reference points into this Arguments and lasts no longer than it. at throws for a key that
// was not extracted, get_ref for a value that is not a string.
const std::string& Arguments::text(std::string_view key) const {
    return values_.at(std::string(key)).get_ref<const std::string&>();
}

// Integers are converted too, so 3 reads as 3.0; beyond 2^53 they may be rounded.
double Arguments::number(std::string_view key) const { return values_.at(std::string(key)).get<double>(); }

const Json& Arguments::any(std::string_view key) const { return values_.at(std::string(key)); }

}  // namespace hub::bridge
