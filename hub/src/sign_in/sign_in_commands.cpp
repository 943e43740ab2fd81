/*
 * Adds the three sign-in commands to the command table, each a thin call on one shared pending
 * sign-in. Begin stores a listener there, await takes it out and cancel drops it.
 */
#include "sign_in/sign_in_commands.hpp"

#include "sign_in/sign_in_session.hpp"

namespace hub::sign_in {

void register_commands(bridge::CommandTable& table, PendingSignIn& pending) {
    table.add({.name = "begin_sign_in",
               .runs = bridge::Runs::Async,
               .params = {},
               .run = [&pending](const bridge::CallContext&, const bridge::Arguments&) -> Result<Json> {
                   return begin_sign_in(pending);
               }});
    table.add({.name = "await_sign_in",
               .runs = bridge::Runs::Async,
               .params = {},
               .run = [&pending](const bridge::CallContext& context, const bridge::Arguments&) -> Result<Json> {
                   // The call's stop token goes along because cancel_sign_in cannot reach a
                   // listener that await has taken.
                   return await_sign_in(pending, context.stop);
               }});
    // On the event loop while the other two may be running on workers: the pending sign-in's lock orders them.
    table.add({.name = "cancel_sign_in",
               .runs = bridge::Runs::Main,
               .params = {},
               .run = [&pending](const bridge::CallContext&, const bridge::Arguments&) -> Result<Json> {
                   // Succeeds with null also when nothing was kept, so the page may cancel at any
                   // time.
                   pending.cancel();
                   return Json(nullptr);
               }});
}

}  // namespace hub::sign_in
