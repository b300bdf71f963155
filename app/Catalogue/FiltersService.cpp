/*
 * Merges the query streams of four filters and copies each change into the query set of every
 * connected consumer, a paginator or a media-item service. Each consumer is admitted once and gets
 * its own subscription in a shared set, and that subscription holds the consumer by shared
 * pointer. Since the merged stream starts with the four current queries, a consumer connected late
 * is brought up to date while it subscribes. Cancelling clears the filters first, then drops the
 * subscriptions and refuses further connections.
 */
#include "Catalogue/FiltersService.h"

#include <algorithm>

#include "Domain/MediaItemService.h"
#include "Domain/PaginationService.h"
#include "Reactive/MergeMany.h"

namespace VexloCatalogue {

using VexloDomain::QueryItems;
using VexloDomain::QueryItemsSet;

namespace {

/// Applies one filter's query to a consumer's set; false when the set is left as it was (a
/// disabled filter that was not there, or the same choice again), so that the consumer is not
/// told of a change: a reset passes every flag through its pipeline, and each told change
/// would restart the paginator with one more request.
bool apply(QueryItemsSet& set, const QueryItems& query)
{
    if (query.isEnabled) {
        // Only the `query()` parts are compared, so an enabled query of a type already present
        // with an equal `query()` counts as no change.
        if (const auto present = set.find(query.type); present && present->query() == query.query()) {
            return false;
        }
        set.update(std::make_shared<const QueryItems>(query));
        return true;
    }
    if (!set.find(query.type)) {
        return false;
    }
    set.remove(query.type);
    return true;
}

} // namespace

FiltersService::FiltersService(std::shared_ptr<FilterDurationService> duration,
                               std::shared_ptr<FilterLevelService> level,
                               std::shared_ptr<FilterLanguageService> language,
                               std::shared_ptr<FilterInstructorService> instructor)
    : m_duration(std::move(duration)), m_level(std::move(level)), m_language(std::move(language)),
      m_instructor(std::move(instructor))
{}

FiltersService::~FiltersService() = default;

Reactive::AnyPublisher<QueryItems, Reactive::Never> FiltersService::queryPublisher() const
{
    // The list order sets the order of the initial values: duration, level, language, instructor.
    return Reactive::MergeMany<QueryItems, Reactive::Never>({m_duration->query.publisher(), m_level->query.publisher(),
                                                             m_language->query.publisher(),
                                                             m_instructor->query.publisher()});
}

bool FiltersService::connectOnce(const void* consumer)
{
    // Consumers are told apart by address alone, and the pointer is never dereferenced. After a
    // cancel even a new consumer is refused.
    if (m_cancelled || std::ranges::find(m_connected, consumer) != m_connected.end()) {
        return false;
    }
    m_connected.push_back(consumer);
    return true;
}

void FiltersService::subscribePaginationService(
    const std::shared_ptr<VexloDomain::PaginationService>& paginationService)
{
    if (!paginationService || !connectOnce(paginationService.get())) {
        return;
    }
    m_subscribers.insert(queryPublisher().sink([paginationService](const QueryItems& query) {
        // The paginator is looked up again for each query, so one that was absent at connection
        // time is used once it exists.
        const auto& pagination = paginationService->pagination();
        if (!pagination) {
            return;
        }
        // Works on a copy, because assigning `filterQueryItems` is what publishes; an unchanged
        // set is never assigned.
        auto items = pagination->filterQueryItems.get();
        if (apply(items, query)) {
            pagination->filterQueryItems = items;
        }
    }));
}

void FiltersService::subscribeMediaItemService(const std::shared_ptr<VexloDomain::MediaItemService>& mediaItemService)
{
    if (!mediaItemService || !connectOnce(mediaItemService.get())) {
        return;
    }
    m_subscribers.insert(queryPublisher().sink([mediaItemService](const QueryItems& query) {
        auto predicates = mediaItemService->predicates();
        if (apply(predicates, query)) {
            // `modifyPredicates` is called only after `apply` reports a change on the copy, so a
            // repeated choice does not touch the service.
            mediaItemService->modifyPredicates([&](QueryItemsSet& set) { set = predicates; });
        }
    }));
}

void FiltersService::reset()
{
    m_duration->reset();
    m_level->reset();
    m_language->reset();
    m_instructor->reset();
    objectWillChange.send();
}

void FiltersService::cancel()
{
    // Must run while the subscriptions still exist: the cleared queries reach the consumers
    // through them, and dropping them first would leave the last filters in place.
    reset();
    m_subscribers.removeAll();
    m_cancelled = true;
    m_language->cancel();
    m_level->cancel();
    m_duration->cancel();
}

bool FiltersService::someFilterEnabled() const
{
    return m_duration->query.get().isEnabled || m_level->query.get().isEnabled || m_language->query.get().isEnabled ||
           m_instructor->query.get().isEnabled;
}

VexloAnalytics::FiltersSelectedAnalytics FiltersService::selectedAnalytics() const
{
    VexloAnalytics::FiltersSelectedAnalytics analytics;
    analytics.filterLevels = m_level->selectedLevels();
    analytics.filterDurations = m_duration->selectedDurations();
    analytics.filterLanguages = m_language->selectedLanguages();
    analytics.filterInstructors = m_instructor->selectedInstructors();
    return analytics;
}

bool operator==(const FiltersService& lhs, const FiltersService& rhs)
{
    // Compares the filters themselves, not the pointers to them; connected consumers and the
    // cancelled state play no part.
    return *lhs.m_level == *rhs.m_level && *lhs.m_language == *rhs.m_language && *lhs.m_duration == *rhs.m_duration &&
           *lhs.m_instructor == *rhs.m_instructor;
}

} // namespace VexloCatalogue
