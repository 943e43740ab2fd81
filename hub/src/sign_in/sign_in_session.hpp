#pragma once
// The browser sign-in between the page's calls: begin opens the port the browser will come back to,
// await waits for it on a worker thread, cancel closes a port nobody awaits.

#include <stop_token>

#include "core/json.hpp"
#include "core/result.hpp"
#include "sign_in/pending_sign_in.hpp"
#include "sign_in_listener/callback.hpp"

namespace hub::sign_in {

// {"code": ..., "state": ..., "error": ...} in this order; an absent value is null.
Json callback_json(const sign_in_listener::Callback& callback);

// The new listener's port; a listener kept from an earlier begin is closed.
Result<Json> begin_sign_in(PendingSignIn& pending);

// Takes the kept listener and waits for the browser with it (the caller runs this on a worker thread).
// Fails with "the sign-in was not started" when none is kept, with the wait's own texts, or with "the
// sign-in task failed: " and the reason when the wait itself broke down.
Result<Json> await_sign_in(PendingSignIn& pending, std::stop_token stop);

}  // namespace hub::sign_in
