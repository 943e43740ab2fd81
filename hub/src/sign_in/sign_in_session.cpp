/*
 * Opens a loopback port for the browser's return and later waits on it, passing the listener
 * between the two calls through PendingSignIn. The result goes back to the page as JSON.
 */
#include "sign_in/sign_in_session.hpp"

#include <exception>
#include <string>

#include "sign_in_listener/loopback_listener.hpp"

namespace hub::sign_in {

namespace {

// Null stands for an absent value, so an empty text stays distinct from a missing one.
Json optional_text(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

}  // namespace

Json callback_json(const sign_in_listener::Callback& callback) {
    Json json = Json::object();
    json["code"] = optional_text(callback.code);
    json["state"] = optional_text(callback.state);
    json["error"] = optional_text(callback.error);
    return json;
}

Result<Json> begin_sign_in(PendingSignIn& pending) {
    HUB_TRY_DECLARE(bound, sign_in_listener::bind_loopback_listener());
    // Stored before the port is returned, so an await sent after the answer finds it.
    pending.replace(std::move(bound.listener));
    return Json(bound.port);
}

Result<Json> await_sign_in(PendingSignIn& pending, std::stop_token stop) {
    // Taking it leaves nothing behind: a second await without a new begin fails at once.
    std::optional<platform::TcpListener> listener = pending.take();
    if (!listener) return fail("the sign-in was not started");
    try {
        HUB_TRY_DECLARE(callback, sign_in_listener::wait_for_callback(std::move(*listener), std::move(stop)));
        return callback_json(callback);
    } catch (const std::exception& error) {
        // Only running out of memory can throw in the wait.
        return fail(std::string("the sign-in task failed: ") + error.what());
    }
}

}  // namespace hub::sign_in
