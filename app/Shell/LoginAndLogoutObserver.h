#pragma once

#include <memory>

#include "Reactive/AnyCancellable.h"
#include "Reactive/ObservableObjectPublisher.h"

namespace Dispatch {
class Scheduler;
}
namespace Foundation {
class NotificationCenter;
}

namespace VexloShell {

/// Something that delivers change signals between subscribe() and unsubscribe().
class Observer {
public:
    virtual ~Observer() = default;
    virtual void subscribe() = 0;
    virtual void unsubscribe() = 0;

protected:
    Observer() = default;
    Observer(const Observer&) = default;
    Observer& operator=(const Observer&) = default;
};

/// Turns the sign-in framework's sign-in and sign-out notifications (from any sender, posted on
/// any thread) into one `objectWillChange` signal each, on the main queue, a turn later.
/// Nothing is signalled before subscribe() or after unsubscribe(), nor once it is gone.
/// Thread contract: made and used on the main thread; signals there. Make it with create().
class LoginAndLogoutObserver final : public Observer, public std::enable_shared_from_this<LoginAndLogoutObserver> {
    struct Token {};

public:
    /// Over the process's notification center and main queue unless others are given (both
    /// must outlive the observer).
    static std::shared_ptr<LoginAndLogoutObserver> create(Foundation::NotificationCenter* center = nullptr,
                                                          Dispatch::Scheduler* main = nullptr);
    LoginAndLogoutObserver(Token, Foundation::NotificationCenter& center, Dispatch::Scheduler& main);

    Reactive::ObservableObjectPublisher objectWillChange;

    /// Replaces any earlier subscriptions, so one notification gives one signal.
    void subscribe() override;
    void unsubscribe() override;

private:
    [[nodiscard]] Reactive::AnyCancellable signalOn(const char* name);

    Foundation::NotificationCenter* m_notification;
    Dispatch::Scheduler* m_main;
    Reactive::AnyCancellable m_logoutSubscriber;
    Reactive::AnyCancellable m_loginSubscriber;
};

} // namespace VexloShell
