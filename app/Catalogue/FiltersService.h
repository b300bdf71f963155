#pragma once

#include <memory>
#include <vector>

#include "Analytics/FiltersSelectedAnalytics.h"
#include "Catalogue/FilterDurationService.h"
#include "Catalogue/FilterInstructorService.h"
#include "Catalogue/FilterLanguageService.h"
#include "Catalogue/FilterLevelService.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"

namespace VexloDomain {
class MediaItemService;
class PaginationService;
} // namespace VexloDomain

namespace VexloCatalogue {

/// The catalogue's four filters, kept in step with two consumers: the stored-class predicates
/// of the catalogue's media-item service and the filter items of its paginator. An enabled
/// filter replaces its type's member in a consumer, a disabled one removes it.
/// Each consumer is connected once for the life of the filter set, however often a catalogue
/// screen asks (a second request for the same consumer is ignored), so one change reaches it once.
/// Thread contract: main thread; a change reaches both consumers before its assignment returns.
class FiltersService {
public:
    FiltersService(std::shared_ptr<FilterDurationService> duration, std::shared_ptr<FilterLevelService> level,
                   std::shared_ptr<FilterLanguageService> language,
                   std::shared_ptr<FilterInstructorService> instructor);
    ~FiltersService();
    FiltersService(const FiltersService&) = delete;
    FiltersService& operator=(const FiltersService&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;

    [[nodiscard]] FilterLevelService& filterLevelService() const { return *m_level; }
    [[nodiscard]] FilterLanguageService& filterLangageService() const { return *m_language; }
    [[nodiscard]] FilterDurationService& filterDurationService() const { return *m_duration; }
    [[nodiscard]] FilterInstructorService& filterInstructorService() const { return *m_instructor; }

    /// The four current queries at once (duration, level, language, instructor), then each change.
    [[nodiscard]] Reactive::AnyPublisher<VexloDomain::QueryItems, Reactive::Never> queryPublisher() const;

    void subscribePaginationService(const std::shared_ptr<VexloDomain::PaginationService>& paginationService);
    void subscribeMediaItemService(const std::shared_ptr<VexloDomain::MediaItemService>& mediaItemService);

    /// Clears every filter (both consumers end with none of the four types) and announces a change.
    void reset();
    /// Clears, disconnects and stops the filters for good (the rider signed out).
    void cancel();

    /// Whether any of the four filters is in force.
    [[nodiscard]] bool someFilterEnabled() const;
    /// The chosen values for the catalogue's analytics; every list present.
    [[nodiscard]] VexloAnalytics::FiltersSelectedAnalytics selectedAnalytics() const;

    friend bool operator==(const FiltersService& lhs, const FiltersService& rhs);

private:
    bool connectOnce(const void* consumer);

    std::shared_ptr<FilterDurationService> m_duration;
    std::shared_ptr<FilterLevelService> m_level;
    std::shared_ptr<FilterLanguageService> m_language;
    std::shared_ptr<FilterInstructorService> m_instructor;
    std::vector<const void*> m_connected;
    bool m_cancelled = false;
    Reactive::CancellableSet m_subscribers;
};

} // namespace VexloCatalogue
