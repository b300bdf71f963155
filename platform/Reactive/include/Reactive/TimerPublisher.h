#pragma once

#include "Dispatch/Scheduler.h"
#include "Dispatch/Time.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/ReactiveExport.h"
#include "Reactive/detail/LambdaPublisher.h"
#include "Reactive/detail/TimeOperators.h"

namespace Reactive {

namespace detail {
inline AnyPublisher<Dispatch::TimePoint, Never> timerPublisher(Dispatch::Duration interval,
                                                               Dispatch::Scheduler& scheduler)
{
    return makePublisher<Dispatch::TimePoint, Never>(
        [interval, scheduler = &scheduler](std::shared_ptr<Subscriber<Dispatch::TimePoint, Never>> downstream) {
            auto subscription = std::make_shared<TimerSubscription>(downstream, *scheduler);
            downstream->receiveSubscription(subscription);
            subscription->start(interval);
        });
}
} // namespace detail

/// Publishes the scheduler's time every `interval`, first one interval after each subscription,
/// until cancelled (an auto-connected repeating timer). Thread contract: any thread; values
/// arrive on the scheduler, which must outlive the subscriptions.
class REACTIVE_EXPORT TimerPublisher : public AnyPublisher<Dispatch::TimePoint, Never> {
public:
    TimerPublisher(Dispatch::Duration interval, Dispatch::Scheduler& scheduler)
        : AnyPublisher<Dispatch::TimePoint, Never>(detail::timerPublisher(interval, scheduler))
    {}
};

} // namespace Reactive
