#pragma once
// The sign-in family's state between its commands: the browser sign-in in progress, if any, as the
// listener its browser will come back to. The host makes one for the process and hands it to the family
// when it registers. Its lock is held only to take, store or close the listener, never while anybody waits
// for the browser.

#include <mutex>
#include <optional>

#include "platform/sockets.hpp"

namespace hub::sign_in {

class PendingSignIn {
public:
    PendingSignIn() = default;
    PendingSignIn(const PendingSignIn&) = delete;
    PendingSignIn& operator=(const PendingSignIn&) = delete;

    // Keeps the listener of a new sign-in; one kept from an earlier sign-in is closed, so a browser still
    // heading for its port finds nothing there.
    void replace(platform::TcpListener listener) {
        std::lock_guard lock(mutex_);
        listener_ = std::move(listener);
    }

    // Hands the kept listener over to its one waiter; nothing is kept afterwards.
    std::optional<platform::TcpListener> take() {
        std::lock_guard lock(mutex_);
        std::optional<platform::TcpListener> taken = std::move(listener_);
        listener_.reset();
        return taken;
    }

    // Closes the kept listener, if any. One already taken by a waiter is not reachable from here.
    void cancel() {
        std::lock_guard lock(mutex_);
        listener_.reset();
    }

private:
    // std::mutex cannot be left locked by a holder that failed, so no command ever finds it unusable.
    std::mutex mutex_;
    std::optional<platform::TcpListener> listener_;
};

}  // namespace hub::sign_in
