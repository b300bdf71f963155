#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Analytics/AnalyticsValue.h"
#include "Analytics/FiltersSelectedAnalytics.h"
#include "Components/MediaItemAndAnalytics.h"
#include "Domain/SortMediaItemType.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"

namespace VexloAnalytics {
class ManagerAnalyticsService;
}
namespace VexloContainer {
class MediaItem;
class ObjectContext;
} // namespace VexloContainer
namespace VexloDomain {
class MediaItemService;
class PaginationService;
} // namespace VexloDomain

namespace VexloCatalogue {

class FiltersService;

/// The catalogue screen's model: the rider's sort kept in step with the shared paginator, the
/// page asked for, whether a filter is in force, the picked class and the analytics context it
/// leaves with. The services belong to the catalogue's container and outlive the screen.
/// Thread contract: main thread.
class ListOfClassViewModel {
public:
    struct Dependencies {
        std::shared_ptr<VexloDomain::MediaItemService> mediaItemService;
        std::shared_ptr<VexloDomain::PaginationService> paginationService;
        std::shared_ptr<FiltersService> filtersService;
        /// Not owned; outlives the view model (the application context's).
        VexloAnalytics::ManagerAnalyticsService* managerAnalyticsService = nullptr;
    };

    /// Adopts the paginator's sort; starts nothing.
    explicit ListOfClassViewModel(Dependencies dependencies);
    ~ListOfClassViewModel();
    ListOfClassViewModel(const ListOfClassViewModel&) = delete;
    ListOfClassViewModel& operator=(const ListOfClassViewModel&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<std::optional<VexloDomain::SortMediaItemType>> sortBy{objectWillChange, std::nullopt};
    Reactive::Published<std::shared_ptr<VexloContainer::MediaItem>> mediaItemSelected{objectWillChange, nullptr};
    Reactive::Published<bool> someFilterApplied{objectWillChange, false};

    /// The sort control's write: stores the sort, then hands it to the paginator when it differs
    /// (which restarts the list at page 1 with the new order).
    void setSortBy(const std::optional<VexloDomain::SortMediaItemType>& sort);

    /// The paginator's page; 0 without a paginator (a write then does nothing).
    [[nodiscard]] std::int64_t currentPage() const;
    void setCurrentPage(std::int64_t page);

    /// Every appearance: restart from page 1, wire the paginator and the filters, send the
    /// screen event.
    void onAppear(const std::shared_ptr<VexloContainer::ObjectContext>& context);
    void onDisappear();
    void subscribe(const std::shared_ptr<VexloContainer::ObjectContext>& context);
    void cancel();

    /// The picked class with its analytics context, built now; none while nothing is picked.
    [[nodiscard]] std::optional<VexloComponents::MediaItemAndAnalytics> selectedMediaItemAndAnalytics() const;
    void setSelectedMediaItemAndAnalytics(const std::optional<VexloComponents::MediaItemAndAnalytics>& value);
    /// "CONTEXT" = "CLASS_LIST", the four filter lists and, with a sort, "ORDER_NAME"/"ORDER_ASC".
    [[nodiscard]] VexloAnalytics::AnalyticsProperties analyticsProperties() const;
    [[nodiscard]] VexloAnalytics::FiltersSelectedAnalytics
    makeFiltersSelectedAnalytics(const FiltersService& filters) const;
    [[nodiscard]] std::optional<VexloAnalytics::OrderSelectedAnalytics> makeOrderSelectedAnalytics() const;

    [[nodiscard]] const Dependencies& services() const noexcept { return m_dependencies; }

private:
    Dependencies m_dependencies;
    Reactive::CancellableSet m_subscribers;
};

} // namespace VexloCatalogue
