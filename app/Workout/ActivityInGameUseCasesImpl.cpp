/*
 * Connects the ride recorder to the use cases that create, upload and delete activities, and to
 * analytics. Creation and the finish event run directly on the caller's queue, because they work
 * with objects of that context. Upload and deletion first hop to the main scheduler, where a
 * factory builds the use case and `start` runs it. The running use case is then owned by its own
 * subscription, which `keep` stores either with the application or in this object.
 */
#include "Workout/ActivityInGameUseCasesImpl.h"

#include <string>
#include <utility>

#include "Analytics/AnalyticsInstance.h"
#include "Analytics/IngameFinishAnalytics.h"
#include "Analytics/ManagerAnalyticsService.h"
#include "Analytics/MediaItemSuperProperty.h"
#include "LogCentral/Logger.h"
#include "UseCases/CreateLocalActivityUseCase.h"
#include "UseCases/DeleteLocalActivityUseCase.h"
#include "UseCases/UploadActivityUseCase.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloWorkout {

std::shared_ptr<ActivityInGameUseCasesImpl> ActivityInGameUseCasesImpl::make(Dispatch::Scheduler& main,
                                                                             Factories factories)
{
    // The private constructor forces creation through a `shared_ptr`, which `onMain` needs for
    // `shared_from_this`.
    return std::shared_ptr<ActivityInGameUseCasesImpl>(new ActivityInGameUseCasesImpl(main, std::move(factories)));
}

ActivityInGameUseCasesImpl::ActivityInGameUseCasesImpl(Dispatch::Scheduler& main, Factories factories)
    : m_main(main), m_factories(std::move(factories))
{}

std::shared_ptr<VexloContainer::Activity>
ActivityInGameUseCasesImpl::createLocalActivity(const std::shared_ptr<VexloContainer::ObjectContext>& context)
{
    // Without a use case the result is null, which the recorder treats as a ride that could not be
    // created.
    return m_factories.createLocalActivity ? m_factories.createLocalActivity->execute(context) : nullptr;
}

void ActivityInGameUseCasesImpl::sendFinishEvent(const std::shared_ptr<VexloContainer::Activity>& activity,
                                                 std::int64_t inGameDurationSeconds, bool isPowerTraining)
{
    // A ride without a class has no class properties to describe it: no event.
    auto session = activity->mediaItem();
    if (!session) {
        return;
    }
    // Looked up, never inserted: an unknown instructor must not join the ride's save.
    std::shared_ptr<VexloContainer::Instructor> instructor;
    // The lookup is optional: a missing context, a failed fetch or an empty result leaves
    // `instructor` null, and the event is still sent with the class's properties.
    if (auto context = activity->managedObjectContext()) {
        auto found = context->fetch(VexloContainer::Instructor::fetchRequest(session->instructor()));
        if (found && !found->empty()) {
            instructor = found->front();
        }
    }
    // An injected destination takes precedence; otherwise the event goes to the process-wide
    // instance.
    auto& events = m_factories.events != nullptr ? *m_factories.events : VexloAnalytics::AnalyticsInstance::process();
    // Sent at once: the rider may close the program right after the ride.
    VexloAnalytics::IngameFinishAnalytics(activity, inGameDurationSeconds, isPowerTraining,
                                          VexloAnalytics::MediaItemSuperProperty(session, instructor).properties())
        .send(events)
        .flush(events);
}

void ActivityInGameUseCasesImpl::uploadActivity(const std::shared_ptr<VexloContainer::Activity>& activity)
{
    // Capturing the `shared_ptr` keeps the activity alive until the main thread gets to it. The
    // factory is also called there, not on the context's queue.
    onMain([activity](ActivityInGameUseCasesImpl& self) {
        self.start(self.m_factories.makeUploadActivity, activity, "The ride stays local: no signed-in upload");
    });
}

void ActivityInGameUseCasesImpl::deleteLocalActivity(const std::shared_ptr<VexloContainer::Activity>& activity)
{
    onMain([activity](ActivityInGameUseCasesImpl& self) {
        self.start(self.m_factories.makeDeleteLocalActivity, activity, "The discarded ride could not be deleted");
    });
}

// Shared by upload and deletion, whose factories return different use case types but are executed
// in the same way. Being defined in this source file, the template can be instantiated implicitly
// only here.
template <class Factory>
void ActivityInGameUseCasesImpl::start(const Factory& factory,
                                       const std::shared_ptr<VexloContainer::Activity>& activity,
                                       const char* unavailable)
{
    // An empty factory and one that returns null are handled alike: the message is logged and
    // nothing is started.
    auto useCase = factory ? factory() : nullptr;
    if (!useCase) {
        LogCentral::Logger::error([unavailable] { return std::string(unavailable); }, __FILE__, "start",
                                  LogCentral::GenericLogIdentifier);
        return;
    }
    // The use case reports through itself: it lives as long as its subscription is kept.
    auto subscription = std::make_shared<Reactive::AnyCancellable>(
        useCase->execute(activity, VexloUseCases::RegisterReferences::inGame));
    // The closure owns both the use case and its subscription, so whoever stores this handle keeps
    // the work going, and cancelling the handle cancels the work. Moving `useCase` is possible
    // here because `execute` has already returned.
    keep(Reactive::AnyCancellable([useCase = std::move(useCase), subscription] { subscription->cancel(); }));
}

void ActivityInGameUseCasesImpl::clearTimedEvents()
{
    // Analytics is optional; without the service there are no timed events to clear.
    if (m_factories.analytics) {
        m_factories.analytics->clearTimedEvents();
    }
}

// The queued job holds a strong reference only until it has run. After that, what keeps the
// started work alive is the subscription stored by `keep`.
void ActivityInGameUseCasesImpl::onMain(std::function<void(ActivityInGameUseCasesImpl&)> work)
{
    // The upload and deletion go on after the ride has ended, so they keep this object alive.
    m_main.schedule([self = shared_from_this(), work = std::move(work)] { work(*self); });
}

void ActivityInGameUseCasesImpl::keep(Reactive::AnyCancellable subscription)
{
    // With a `keep` function the subscription's lifetime is independent of this object. In the
    // fallback it is stored in `m_kept` and lasts no longer than this object does.
    if (m_factories.keep) {
        m_factories.keep(std::move(subscription));
    } else {
        m_kept.insert(std::move(subscription));
    }
}

} // namespace VexloWorkout
