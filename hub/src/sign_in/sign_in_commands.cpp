#include "sign_in/sign_in_commands.hpp"

#include "sign_in/sign_in_session.hpp"

namespace hub::sign_in {

void register_commands(bridge::CommandTable& table) {
    table.add({.name = "begin_sign_in",
               .runs = bridge::Runs::Async,
               .injected = bridge::Injected::PendingSignIn,
               .params = {},
               .run = [](const bridge::CallContext& context, const bridge::Arguments&) -> Result<Json> {
                   return begin_sign_in(*context.pending_sign_in);
               }});
    table.add({.name = "await_sign_in",
               .runs = bridge::Runs::Async,
               .injected = bridge::Injected::PendingSignIn,
               .params = {},
               .run = [](const bridge::CallContext& context, const bridge::Arguments&) -> Result<Json> {
                   return await_sign_in(*context.pending_sign_in, context.stop);
               }});
    table.add({.name = "cancel_sign_in",
               .runs = bridge::Runs::Main,
               .injected = bridge::Injected::PendingSignIn,
               .params = {},
               .run = [](const bridge::CallContext& context, const bridge::Arguments&) -> Result<Json> {
                   context.pending_sign_in->cancel();
                   return Json(nullptr);
               }});
}

}  // namespace hub::sign_in
