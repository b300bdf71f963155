/*
 * Connects a class list screen to the shared paginator, media-item service and filters. Appearing
 * resets the paginator, then cancels what was running, starts the paginator again and connects the
 * filters; disappearing cancels both services. The sort is held here and in the paginator, and is
 * written across only when the two differ. A picked class is paired with analytics built from the
 * filters and sort at the moment of reading.
 */
#include "Catalogue/ListOfClassViewModel.h"

#include "Analytics/ManagerAnalyticsService.h"
#include "Catalogue/FiltersService.h"
#include "Catalogue/SortOptions.h"
#include "Domain/MediaItemService.h"
#include "Domain/PaginationService.h"

namespace VexloCatalogue {

using VexloAnalytics::AnalyticsProperties;
using VexloAnalytics::ManagerAnalyticsService;

ListOfClassViewModel::ListOfClassViewModel(Dependencies dependencies) : m_dependencies(std::move(dependencies))
{
    const auto& pagination = m_dependencies.paginationService->pagination();
    if (pagination && pagination->sortBy.get()) {
        // The paginator already holds this sort, so the comparison in `setSortBy` finds no
        // difference and nothing is written back.
        setSortBy(pagination->sortBy.get());
    }
}

ListOfClassViewModel::~ListOfClassViewModel() = default;

void ListOfClassViewModel::setSortBy(const std::optional<VexloDomain::SortMediaItemType>& sort)
{
    sortBy = sort;
    const auto& pagination = m_dependencies.paginationService->pagination();
    // Assigning the paginator's sort restarts its list, so choosing the sort it already has must
    // not reach it.
    if (pagination && pagination->sortBy.get() != sort) {
        pagination->sortBy = sort;
    }
}

std::int64_t ListOfClassViewModel::currentPage() const
{
    const auto& pagination = m_dependencies.paginationService->pagination();
    return pagination ? pagination->currentPage() : 0;
}

void ListOfClassViewModel::setCurrentPage(std::int64_t page)
{
    if (const auto& pagination = m_dependencies.paginationService->pagination()) {
        pagination->setCurrentPage(page);
    }
}

void ListOfClassViewModel::onAppear(const std::shared_ptr<VexloContainer::ObjectContext>& context)
{
    if (const auto& pagination = m_dependencies.paginationService->pagination()) {
        pagination->reset();
    }
    subscribe(context);
    // The analytics pointer may be null; the screen then works without sending its event.
    if (m_dependencies.managerAnalyticsService) {
        m_dependencies.managerAnalyticsService->showClassList();
    }
}

void ListOfClassViewModel::onDisappear()
{
    cancel();
}

void ListOfClassViewModel::subscribe(const std::shared_ptr<VexloContainer::ObjectContext>& context)
{
    // Stops the previous run before starting again, so calling `subscribe` twice does not leave
    // two runs going.
    cancel();
    m_dependencies.paginationService->start(context);
    // A later appearance replaces the earlier watch rather than adding a second one.
    m_subscribers.removeAll();
    // Set up before the filters are connected, so the predicate changes made by their initial
    // queries are already seen here.
    m_subscribers.insert(m_dependencies.mediaItemService->compoundPredicate.publisher().sink(
        [this](const std::optional<VexloDomain::QueryItems::ClassPredicate>& predicate) {
            someFilterApplied = predicate.has_value();
        }));
    // From the second appearance on, both calls return at once for the same services, as the
    // filter set remembers its consumers.
    m_dependencies.filtersService->subscribePaginationService(m_dependencies.paginationService);
    m_dependencies.filtersService->subscribeMediaItemService(m_dependencies.mediaItemService);
}

void ListOfClassViewModel::cancel()
{
    // `m_subscribers` is left alone here; the predicate watch lasts until the next `subscribe`
    // replaces it or the model is destroyed.
    m_dependencies.mediaItemService->cancelSubscribers();
    m_dependencies.paginationService->cancel();
}

std::optional<VexloComponents::MediaItemAndAnalytics> ListOfClassViewModel::selectedMediaItemAndAnalytics() const
{
    if (!mediaItemSelected.get()) {
        return std::nullopt;
    }
    return VexloComponents::MediaItemAndAnalytics{mediaItemSelected.get(), analyticsProperties()};
}

void ListOfClassViewModel::setSelectedMediaItemAndAnalytics(
    const std::optional<VexloComponents::MediaItemAndAnalytics>& value)
{
    // Only the class is kept from the value, since its analytics are built afresh on each read. An
    // empty value clears the selection.
    mediaItemSelected = value ? value->selected : nullptr;
}

VexloAnalytics::FiltersSelectedAnalytics
ListOfClassViewModel::makeFiltersSelectedAnalytics(const FiltersService& filters) const
{
    return filters.selectedAnalytics();
}

std::optional<VexloAnalytics::OrderSelectedAnalytics> ListOfClassViewModel::makeOrderSelectedAnalytics() const
{
    const auto& sort = sortBy.get();
    if (!sort) {
        return std::nullopt;
    }
    return VexloAnalytics::OrderSelectedAnalytics{SortOptions::sortKey(*sort), sort->isAsc};
}

AnalyticsProperties ListOfClassViewModel::analyticsProperties() const
{
    AnalyticsProperties properties{{ManagerAnalyticsService::Constants::ClassDetails::context,
                                    std::string(ManagerAnalyticsService::Constants::ClassDetails::classList)}};
    // Merging keeps an existing key's value; the keys never collide.
    properties.merge(makeFiltersSelectedAnalytics(*m_dependencies.filtersService).properties());
    // With no sort chosen, the order entries are left out altogether rather than sent empty.
    if (const auto order = makeOrderSelectedAnalytics()) {
        properties.merge(order->properties());
    }
    return properties;
}

} // namespace VexloCatalogue
