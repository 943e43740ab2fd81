#include "host/startup.hpp"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "frame/caption_preference.hpp"
#include "platform/platform.hpp"
#include "settings/setting_keys.hpp"
#include "settings/settings_store.hpp"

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

// The person's stored choice, read once before the window opens: where the frame is fixed when a window is
// shown (GTK), a change takes effect at the next start.
frame::CaptionFrame stored_caption_frame(const config::Configuration& configuration) {
    return frame::caption_frame_for(settings::read_setting(configuration, settings::keys::titlebar.name));
}

}  // namespace

int run(Shell& shell, const assets::AssetSet& page) {
    const config::Configuration& configuration = config::configuration();
    auto state = std::make_unique<FamilyState>();
    bridge::CommandTable commands = make_command_table(*state, configuration, shell.web_view());

    HostBuilder builder;
    builder.manage(std::move(state));
    builder.plugin(UpdaterPlugin{configuration.updater});
    builder.plugin(ProcessPlugin{});
    builder.invoke_handler(std::move(commands));
    HostContext context = build_context_on_own_thread(page);
    context.caption_frame = stored_caption_frame(configuration);
    Host host = std::move(builder).build(context);

    if (Result<void> ran = shell.run(host); !ran) {
        stop("error while running Ulvanor Hub: " + ran.error(), 1);
    }
    return 0;
}

}  // namespace hub
