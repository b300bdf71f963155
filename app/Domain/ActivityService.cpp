#include "Domain/ActivityService.h"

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
    const bool uploaded = activity->uploadTime1970().has_value() && url.has_value();
    if (!uploaded) {
        keep(m_activityUseCasesContainer->getUploadActivityUseCase()->execute(activity, reference));
        return;
    }
    auto states = m_managerStates.lock();
    if (activity->mediaItem()) {
        if (states) {
            states->loadedModel(reference, activity);
        }
        return;
    }
    if (states) {
        states->downloading(reference, *url);
    }
    keep(m_activityUseCasesContainer->getGetActivityUseCase(*url)->execute(m_backgroundContext, reference));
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
}

void ActivityService::keep(Reactive::AnyCancellable subscription)
{
    m_subscribers.push_back(std::make_shared<Reactive::AnyCancellable>(std::move(subscription)));
}

} // namespace VexloDomain
