#pragma once
// GTK and WebKit call into the shell through C frames, which no C++ exception may cross. Every callback
// body runs inside `guarded`: whatever escapes is logged and the callback answers its neutral value.

#include <glib.h>

#include <exception>
#include <type_traits>

namespace hub::shell {

template <class Body>
auto guarded(const char* where, std::invoke_result_t<Body> fallback, Body&& body) noexcept
    -> std::invoke_result_t<Body> {
    try {
        return body();
    } catch (const std::exception& error) {
        g_warning("%s: %s", where, error.what());
    } catch (...) {
        g_warning("%s: unknown failure", where);
    }
    return fallback;
}

template <class Body>
void guarded(const char* where, Body&& body) noexcept {
    try {
        body();
    } catch (const std::exception& error) {
        g_warning("%s: %s", where, error.what());
    } catch (...) {
        g_warning("%s: unknown failure", where);
    }
}

}  // namespace hub::shell
