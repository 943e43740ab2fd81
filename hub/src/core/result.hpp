#pragma once
// An outcome: its value, or one message text for the person. Commands answer Result<Json>; the platform
// layer answers Result<T> with the system's text, so a failure travels up unchanged or with a prefix.

#include <string>
#include <utility>
#include <variant>

namespace hub {

struct Error {
    std::string message;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const std::string& error() const { return std::get<1>(state_).message; }

    // As for std::optional, so that a caller which only asks "is it there?" reads the same.
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T value_or(T otherwise) const& { return ok() ? value() : std::move(otherwise); }
    friend bool operator==(const Result& result, const T& other) { return result.ok() && result.value() == other; }

private:
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error.message)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

private:
    std::string error_;
    bool failed_ = false;
};

inline Error fail(std::string message) { return Error{std::move(message)}; }

}  // namespace hub

// Return early with the failure of a Result, from a function that answers a Result itself; the text passes
// on unchanged. SerenityOS writes `auto x = TRY(f());`, but that needs a GCC statement expression, which
// -Wpedantic refuses; hence two forms:
//   HUB_TRY(f());               when f's value, if any, is not needed
//   HUB_TRY_DECLARE(x, f());    declares `x` holding f's value (a plain declaration: not the lone body of an if)
#define HUB_TRY(expression)                                                                                        \
    do {                                                                                                           \
        if (auto hub_try_outcome_ = (expression); !hub_try_outcome_) return ::hub::fail(hub_try_outcome_.error()); \
    } while (false)

#define HUB_TRY_DECLARE(name, expression)                              \
    auto name##_outcome_ = (expression);                               \
    if (!name##_outcome_) return ::hub::fail(name##_outcome_.error()); \
    auto name = std::move(name##_outcome_).value()
