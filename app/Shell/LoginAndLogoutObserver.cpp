/*
 * Relays two named notifications, login success and logout success, as a single change signal that
 * does not say which of the two arrived. Each subscription hops to the given scheduler and refers
 * to the observer weakly, so an observer must already be owned by a shared_ptr when subscribe()
 * runs, which create() ensures.
 */
#include "Shell/LoginAndLogoutObserver.h"

#include <string>

#include "Dispatch/DispatchQueue.h"
#include "Foundation/NotificationCenter.h"
#include "Reactive/WhileAlive.h"
#include "VexloAuth/AuthNotifications.h"

namespace VexloShell {

std::shared_ptr<LoginAndLogoutObserver> LoginAndLogoutObserver::create(Foundation::NotificationCenter* center,
                                                                       Dispatch::Scheduler* main)
{
    return std::make_shared<LoginAndLogoutObserver>(
        Token{}, center ? *center : Foundation::NotificationCenter::defaultCenter(),
        main ? *main : static_cast<Dispatch::Scheduler&>(Dispatch::DispatchQueue::main()));
}

LoginAndLogoutObserver::LoginAndLogoutObserver(Token, Foundation::NotificationCenter& center, Dispatch::Scheduler& main)
    : m_notification(&center), m_main(&main)
{}

Reactive::AnyCancellable LoginAndLogoutObserver::signalOn(const char* name)
{
    // The weak reference is checked after the hop to the scheduler, so a notification still queued
    // when the observer goes is dropped.
    return m_notification->publisher(name).receiveOn(*m_main).sink(
        Reactive::whileAlive(weak_from_this(), [](LoginAndLogoutObserver& self, const Foundation::Notification&) {
            self.objectWillChange.send();
        }));
}

void LoginAndLogoutObserver::subscribe()
{
    m_loginSubscriber = signalOn(VexloAuth::notificationLoginSuccess.data());
    m_logoutSubscriber = signalOn(VexloAuth::notificationLogoutSuccess.data());
}

void LoginAndLogoutObserver::unsubscribe()
{
    m_loginSubscriber.cancel();
    m_logoutSubscriber.cancel();
}

} // namespace VexloShell
