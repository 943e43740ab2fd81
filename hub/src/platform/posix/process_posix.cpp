#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/os_error.hpp"
#include "platform/process.hpp"

namespace hub::platform {

namespace {

// The new program starts with every signal at its default and none blocked. Dispositions and the mask
// survive exec, and ours are not the application's business: whoever started the Hub may have ignored
// SIGPIPE or SIGINT, and a worker thread may block signals it leaves to the main loop.
class CleanSignalState {
public:
    CleanSignalState() {
        posix_spawnattr_init(&attributes_);
        sigset_t signals;
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attributes_, &signals);
        sigfillset(&signals);
        posix_spawnattr_setsigdefault(&attributes_, &signals);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~CleanSignalState() { posix_spawnattr_destroy(&attributes_); }
    CleanSignalState(const CleanSignalState&) = delete;
    CleanSignalState& operator=(const CleanSignalState&) = delete;

    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

// The new program gets our standard input, output and error and no other descriptor. Whatever else we
// hold without close-on-exec (a library's /dev/urandom, the window's sockets) is not the application's:
// closed in the child between fork and exec, where no other thread of ours can open one in between.
class OnlyStandardDescriptors {
public:
    OnlyStandardDescriptors() {
        error_ = posix_spawn_file_actions_init(&actions_);
        if (error_ == 0) error_ = posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    }
    ~OnlyStandardDescriptors() { posix_spawn_file_actions_destroy(&actions_); }
    OnlyStandardDescriptors(const OnlyStandardDescriptors&) = delete;
    OnlyStandardDescriptors& operator=(const OnlyStandardDescriptors&) = delete;

    const posix_spawn_file_actions_t* get() const { return &actions_; }
    // Not 0 when the actions could not be set up (out of memory): nothing may be started then.
    int error() const { return error_; }

private:
    posix_spawn_file_actions_t actions_;
    int error_ = 0;
};

// A child that ends stays a zombie until its parent collects it. A detached thread waits for this one
// child and nothing else: GLib and WebKit wait for their own children by their ids, and a process-wide
// SIGCHLD setting (SIG_IGN, or a handler that collects any child) would take those exits away from them.
// The thread holds no reference to anything of ours, so it may outlive every caller; if the Hub ends
// first, the child passes to the system's reaper.
void collect_when_it_ends(pid_t child) {
    try {
        std::thread([child] {
            while (waitpid(child, nullptr, 0) == -1 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the application runs all the same; only its exit status lingers.
    }
}

}  // namespace

Result<void> start_process(const std::filesystem::path& program, std::span<const std::string> arguments) {
    // exec and posix_spawn never write through these pointers; their signature predates const.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const CleanSignalState attributes;
    const OnlyStandardDescriptors descriptors;
    if (descriptors.error() != 0) return os_failure(descriptors.error());
    pid_t child = 0;
    // With glibc the child reports a failed exec back before posix_spawn returns, so "permission
    // denied" or "not a valid program" arrive here as its result rather than as a child that exits 127.
    const int error = posix_spawn(&child, program.c_str(), descriptors.get(), attributes.get(), argv.data(), environ);
    if (error != 0) return os_failure(error);
    collect_when_it_ends(child);
    return {};
}

}  // namespace hub::platform
