#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Analytics/AnalyticsValue.h"
#include "Components/MediaItemAndAnalytics.h"
#include "Domain/BasicAlertError.h"
#include "Domain/BasicApiServices.h"
#include "Reactive/Published.h"
#include "UseCases/VexloDezedozStates.h"
#include "VexloContainer/FetchRequest.h"
#include "VexloContainer/MediaItem.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloAnalytics {
class ManagerAnalyticsService;
}
namespace VexloContainer {
class Instructor;
class ObjectContext;
} // namespace VexloContainer
namespace VexloDomain {
class MediaItemService;
class PaginationService;
} // namespace VexloDomain
namespace VexloUseCases {
class GetDetailMediaItem;
class GetInstructorUseCase;
} // namespace VexloUseCases

namespace VexloCatalogue {

/// One class's detail: refreshes the class document, finds the class's instructor, downloads
/// the instructor's classes page by page into the store (the screen lists them through
/// `makeFetchRequestOfInstructor`), mirrors its class service's loading state and sends the
/// class-details event with the pick's analytics properties.
/// Thread contract: main thread; hold it by shared_ptr (the delayed load keeps it alive).
class DetailMediaItemViewModel final : public VexloDomain::BasicApiServices<VexloDomain::BasicAlertError>,
                                       public std::enable_shared_from_this<DetailMediaItemViewModel> {
public:
    struct Dependencies {
        /// A new class service and a new class-list paginator, owned by the detail.
        std::shared_ptr<VexloDomain::MediaItemService> mediaItemService;
        std::shared_ptr<VexloDomain::PaginationService> pagination;
        /// Where the instructor's classes are stored.
        std::shared_ptr<VexloContainer::ObjectContext> backgroundContext;
        /// A new class-document use case each time one is refreshed.
        std::function<std::shared_ptr<VexloUseCases::GetDetailMediaItem>()> getDetailMediaItemUseCase;
        /// Looks the instructor up in `backgroundContext`.
        std::shared_ptr<VexloUseCases::GetInstructorUseCase> instructorUseCase;
        /// Not owned; outlives the view model.
        VexloAnalytics::ManagerAnalyticsService* managerAnalyticsService = nullptr;
    };

    /// How one of this detail's own refreshes of a class document ended.
    struct Refresh {
        /// The refresh's number: this detail counts its refreshes from 1, in the order they start.
        std::uint64_t serial = 0;
        /// The class it refreshed.
        std::shared_ptr<VexloContainer::MediaItem> mediaItem;
        /// None: the document is stored.
        std::optional<VexloUseCases::UseCaseError> error;
    };

    /// Starts the paginator in the background context and mirrors the class service's state.
    [[nodiscard]] static std::shared_ptr<DetailMediaItemViewModel>
    make(VexloComponents::MediaItemAndAnalytics mediaItemAndAnalytics, Dependencies dependencies,
         Dispatch::Scheduler& main);
    ~DetailMediaItemViewModel() override;

    /// The page of the instructor's classes last asked for.
    Reactive::Published<std::int64_t> page{objectWillChange, 1};
    /// The class shown with the analytics of where it was picked; the screen replaces it when
    /// another class of the instructor is chosen.
    Reactive::Published<VexloComponents::MediaItemAndAnalytics> mediaItemAndAnalytics;
    /// The last of this detail's own refreshes to end; none before one has. Only its own: the
    /// registry's `detailMediaItem` entry is shared by every detail and kept for the session.
    Reactive::Published<std::optional<Refresh>> lastRefresh{objectWillChange, std::nullopt};

    [[nodiscard]] const std::shared_ptr<VexloContainer::MediaItem>& mediaItem() const
    {
        return mediaItemAndAnalytics.get().selected;
    }

    /// The stored classes of the shown class's instructor, in catalogue order, no limit (the
    /// shown class included).
    [[nodiscard]] VexloContainer::FetchRequest<VexloContainer::MediaItem> makeFetchRequestOfInstructor() const;
    /// The shown class's stored instructor (main context), or null.
    [[nodiscard]] std::shared_ptr<VexloContainer::Instructor> getInstructor() const;

    /// Runs `loadData` half a second later.
    void start();
    /// Refreshes the class document and asks for page 1 of the instructor's classes.
    void loadData();
    /// Refreshes the shown class's document: the outcome goes to the state registry and, as this
    /// detail's own, to `lastRefresh`. Returns the refresh's number; 0 when none started.
    std::uint64_t getDetailMediaItem();
    /// Sends the class-details event for the shown class once its instructor is found.
    void registerAnalytic();
    void registerDetailMediaItemAnalytic(const std::shared_ptr<VexloContainer::MediaItem>& mediaItem,
                                         const VexloAnalytics::AnalyticsProperties& properties);
    /// Stops the paginator and the class service's subscriptions (not the view model's own).
    void cancel();

    /// `properties` with the class keys added; a key the pick already carries keeps its value.
    [[nodiscard]] static VexloAnalytics::AnalyticsProperties
    mergedProperties(VexloAnalytics::AnalyticsProperties properties,
                     const VexloAnalytics::AnalyticsProperties& classKeys);

private:
    DetailMediaItemViewModel(VexloComponents::MediaItemAndAnalytics mediaItemAndAnalytics, Dependencies dependencies,
                             Dispatch::Scheduler& main);

    Dependencies m_dependencies;
    Dispatch::Scheduler& m_main;
    /// The number of the refresh started last.
    std::uint64_t m_refreshes = 0;
};

} // namespace VexloCatalogue
