#include "host/startup.hpp"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/platform.hpp"

namespace hub {

namespace {

constexpr std::size_t context_stack_bytes = 8 * 1024 * 1024;

[[noreturn]] void stop(const std::string& message, int status) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    std::exit(status);
}

// Built on a thread of its own with a generous stack, as the context's construction may run deep.
HostContext build_context_on_own_thread(const assets::AssetSet& page) {
    std::optional<Result<HostContext>> built;
    const Result<void> ran = platform::run_on_thread_with_stack(
        context_stack_bytes, [&built, &page] { built.emplace(build_host_context(config::configuration(), page)); });
    if (!ran) stop("unable to create thread with 8MiB stack", 1);
    if (!*built) stop("the generated context failed during creation: " + built->error(), 101);
    return built->value();
}

}  // namespace

int run(Shell& shell, const assets::AssetSet& page) {
    HostBuilder builder;
    builder.manage(std::make_unique<bridge::PendingSignIn>());
    builder.plugin(UpdaterPlugin{config::configuration().updater});
    builder.plugin(ProcessPlugin{});
    builder.invoke_handler(make_command_table());
    Host host = std::move(builder).build(build_context_on_own_thread(page));

    if (Result<void> ran = shell.run(host); !ran) {
        stop("error while running Ulvanor Hub: " + ran.error(), 1);
    }
    return 0;
}

}  // namespace hub
