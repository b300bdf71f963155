#include "Domain/ActivityService.h"

#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "VexloContainer/Activity.h"

namespace VexloDomain {

ActivityService::ActivityService(VexloContainer::Uuid id, std::shared_ptr<ActivityStatesRegistry> managerStates,
                                 std::shared_ptr<ActivityUseCasesContainerType> activityUseCasesContainer,
                                 std::shared_ptr<VexloContainer::ObjectContext> backgroundContext,
                                 const GlobalSubscribers& globalSubscribers)
    : m_id(id), m_managerStates(managerStates), m_activityUseCasesContainer(std::move(activityUseCasesContainer)),
      m_backgroundContext(std::move(backgroundContext)), m_subscribers(globalSubscribers)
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
        m_subscribers.insert(m_activityUseCasesContainer->getUploadActivityUseCase()->execute(activity, reference));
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
    m_subscribers.insert(
        m_activityUseCasesContainer->getGetActivityUseCase(*url)->execute(m_backgroundContext, reference));
}

void ActivityService::reset()
{
    if (auto states = m_managerStates.lock()) {
        states->empty(launcScreen);
    }
    // Cancelled, not removed: a second reset cancels nothing new.
    m_subscribers.cancelAll();
}

} // namespace VexloDomain
