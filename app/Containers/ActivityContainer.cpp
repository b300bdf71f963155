/*
 * Hands out the parts of the activity detail by putting together what other containers own. The
 * view model is built over the application container that the caller passes, while the single use
 * cases are looked up through the application context's current container at each call. Where a
 * rider or the session's tokens are missing, the result is null, and callers have to check for it.
 * Nothing is cached here, so two calls give two separate objects wherever this code does the
 * building.
 */
#include "Containers/ActivityContainer.h"

#include <utility>

#include "Analytics/ActivityAnalyticsDelete.h"
#include "Containers/AppContainer.h"
#include "Containers/AppContext.h"
#include "Containers/GlobalSubscribers.h"
#include "Containers/MediaItemContainer.h"
#include "Containers/MediaItemUseCasesContainer.h"
#include "Containers/UseCasesContainer.h"
#include "Dispatch/Scheduler.h"
#include "History/DetailActivityViewModel.h"
#include "UseCases/ActivityUseCasesContainer.h"

namespace VexloContainers {

namespace {

/// The activity use cases of the application container current now; none without one, or
/// without the rider's user name or tokens.
std::shared_ptr<VexloUseCases::ActivityUseCasesContainer> currentActivityUseCases(AppContext& appContext)
{
    // Asked anew at each call and never stored, so after a change of rider the use cases are those
    // of the new rider's container.
    const auto container = appContext.appContainer.get();
    if (!container) {
        return nullptr;
    }
    return container->getUseCasesContainer()->getActivityUseCases();
}

} // namespace

ActivityContainer::ActivityContainer(Dependencies dependencies)
    : m_managerStates(&dependencies.managerStates), m_appContext(&dependencies.appContext),
      m_mediaItemContainer(&dependencies.mediaItemContainer),
      m_managerAnalyticsService(&dependencies.managerAnalyticsService), m_main(&dependencies.main)
{}

// Fills in everything the view model needs up front, except for the detail media item, which is
// fetched through a callback when the view model asks for it.
std::shared_ptr<VexloHistory::DetailActivityViewModel>
ActivityContainer::getDetailActivityViewModel(const VexloComponents::ActivityAndAnalytics& activityAndAnalytics,
                                              AppContainer& appContainer,
                                              std::shared_ptr<VexloComponents::ClassPlayer> player)
{
    VexloHistory::DetailActivityViewModel::Dependencies dependencies{
        .mainContext = m_appContext->mainObjectContext(),
        .managerStates = m_managerStates,
        .useCases = appContainer.getUseCasesContainer()->getActivityUseCases(),
        .getDetailMediaItem = [&appContainer]() -> std::shared_ptr<VexloUseCases::GetDetailMediaItem> {
            // The callback holds a plain reference to `appContainer`, so that container must still
            // exist whenever the view model calls it. Fetching late means that the use cases are
            // built at the moment of the call.
            const auto useCases = appContainer.getMediaItemContainer()->getMediaItemUseCasesContainer(appContainer);
            // Without media item use cases the view model gets null and not an empty object, so
            // the callback's result has to be tested.
            return useCases ? useCases->getGetDetailMediaItemUseCase() : nullptr;
        },
        .backgroundContext = backgroundContext(),
        .managerAnalyticsService = m_managerAnalyticsService,
        .deletedActivities = &appContainer.deletedActivities(),
        .keepForever =
            [](Reactive::AnyCancellable subscription) { GlobalSubscribers::shared().add(std::move(subscription)); },
        .sendDeleteEvent =
            [](const std::shared_ptr<VexloContainer::Activity>& activity) {
                // The event is built and sent within the call, so nothing of the activity is kept
                // for it afterwards.
                VexloAnalytics::ActivityAnalyticsDelete(activity, false).send();
            },
        .player = std::move(player),
    };
    // The dependencies are moved because they carry the player and the callbacks. The scheduler is
    // passed as a reference and must outlive the view model.
    return VexloHistory::DetailActivityViewModel::make(activityAndAnalytics, std::move(dependencies), *m_main);
}

std::shared_ptr<VexloDomain::MediaItemService> ActivityContainer::getMediaItemService()
{
    return m_mediaItemContainer->getMediaItemService();
}

std::shared_ptr<VexloContainer::ObjectContext> ActivityContainer::backgroundContext() const
{
    return m_appContext->backgroundContext();
}

std::shared_ptr<VexloUseCases::GetActivityUseCase>
ActivityContainer::getGetActivityUseCase(const std::optional<Foundation::Url>& url)
{
    // Tested before the container is looked up: without an address there is nothing to download,
    // whoever is signed in.
    if (!url) {
        return nullptr;
    }
    const auto useCases = currentActivityUseCases(*m_appContext);
    return useCases ? useCases->getGetActivityUseCase(*url) : nullptr;
}

std::shared_ptr<VexloUseCases::UploadActivityUseCase> ActivityContainer::getUploadActivityUseCase()
{
    // Null for either of two reasons, no current container or no activity use cases in it, and the
    // caller cannot tell which.
    const auto useCases = currentActivityUseCases(*m_appContext);
    return useCases ? useCases->getUploadActivityUseCase() : nullptr;
}

std::shared_ptr<VexloUseCases::DeleteActivityUseCase> ActivityContainer::getDeleteActivityUseCase()
{
    // Goes through the same lookup as the upload, so a deletion asked for after a change of rider
    // runs with the current rider's use cases and not with those from when this container was
    // made.
    const auto useCases = currentActivityUseCases(*m_appContext);
    return useCases ? useCases->getDeleteActivityUseCase() : nullptr;
}

} // namespace VexloContainers
