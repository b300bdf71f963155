/*
 * Decides whether an activity is to be uploaded, completed by a download or just reported as
 * loaded, and holds the subscriptions of the use cases it starts. uploadOrUpdate chooses, keep()
 * files the subscription in m_running under a number, and the use case's end callback takes it out
 * again. The states registry is held weakly: once it is gone, reports are skipped but the use
 * cases still run.
 */
#include "Domain/ActivityService.h"

#include <utility>

#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "VexloContainer/Activity.h"

namespace VexloDomain {

ActivityService::ActivityService(VexloContainer::Uuid id, std::shared_ptr<ActivityStatesRegistry> managerStates,
                                 std::shared_ptr<ActivityUseCasesContainerType> activityUseCasesContainer,
                                 std::shared_ptr<VexloContainer::ObjectContext> backgroundContext,
                                 SharedSubscriptions globalSubscribers)
    : m_id(id), m_managerStates(managerStates), m_activityUseCasesContainer(std::move(activityUseCasesContainer)),
      m_backgroundContext(std::move(backgroundContext)), m_subscribers(std::move(globalSubscribers))
{}

ActivityService::~ActivityService()
{
    LogCentral::Logger::debug("Deinit ActivityService", __FILE__, "deinit", LogCentral::GenericLogIdentifier);
}

void ActivityService::uploadOrUpdate(const std::shared_ptr<VexloContainer::Activity>& activity,
                                     const ScreenReference& reference)
{
    const auto url = activity->activityUrl();
    // Both values are needed: an activity with an address but no upload time is uploaded.
    const bool uploaded = activity->uploadTime1970().has_value() && url.has_value();
    if (!uploaded) {
        auto useCase = m_activityUseCasesContainer->getUploadActivityUseCase();
        keep([&](std::function<void()> ended) { return useCase->execute(activity, reference, std::move(ended)); });
        return;
    }
    auto states = m_managerStates.lock();
    // A linked class is taken as the sign that the full document is already stored, so nothing is
    // downloaded.
    if (activity->mediaItem()) {
        if (states) {
            states->loadedModel(reference, activity);
        }
        return;
    }
    // Reported before the use case starts, so that this state cannot replace one the use case
    // reports itself.
    if (states) {
        states->downloading(reference, *url);
    }
    auto useCase = m_activityUseCasesContainer->getGetActivityUseCase(*url);
    keep([&](std::function<void()> ended) {
        return useCase->execute(m_backgroundContext, reference, std::move(ended));
    });
}

void ActivityService::reset()
{
    if (auto states = m_managerStates.lock()) {
        states->empty(launcScreen);
    }
    // Cancelled, not removed: a second reset cancels nothing new.
    for (const auto& subscriber : m_subscribers) {
        subscriber->cancel();
    }
    // Taken out before they go: a cancellation may end other work.
    auto running = std::exchange(*m_running, {});
    // End callbacks set off by this find m_running already empty and take nothing out.
    running.clear();
}

void ActivityService::keep(const std::function<Reactive::AnyCancellable(std::function<void()> ended)>& start)
{
    const auto key = ++m_nextKey;
    // A use case may end before start returns, when the map has no entry to take out yet. The flag
    // records that; without it the finished subscription would be filed afterwards and stay until
    // a reset.
    auto endedAlready = std::make_shared<bool>(false);
    // The map is held weakly because it owns the subscription, which may own this callback. A call
    // after the service is gone then finds no map and does nothing more.
    auto subscription = start([running = std::weak_ptr<Running>(m_running), key, endedAlready] {
        *endedAlready = true;
        if (auto held = running.lock()) {
            // Out of the map before it goes: it may be the subscription that is calling.
            auto finished = held->extract(key);
        }
    });
    if (!*endedAlready) {
        m_running->emplace(key, std::move(subscription));
    }
}

} // namespace VexloDomain
