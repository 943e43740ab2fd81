#pragma once
// The one piece of state the host manages for commands: the browser sign-in in progress, if any.
// Commands reach it only through injection; its lock is held only to take, store or close the listener.

#include <mutex>

namespace hub::bridge {

class PendingSignIn {
public:
    PendingSignIn() = default;
    PendingSignIn(const PendingSignIn&) = delete;
    PendingSignIn& operator=(const PendingSignIn&) = delete;

    std::mutex& lock() { return mutex_; }

private:
    std::mutex mutex_;
};

}  // namespace hub::bridge
