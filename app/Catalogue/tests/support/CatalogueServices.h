#pragma once

#include <memory>

#include "Catalogue/FiltersService.h"
#include "Dispatch/DispatchQueue.h"
#include "Domain/MediaItemService.h"
#include "Domain/PaginationService.h"
#include "support/RecordingPaginator.h"
#include "support/StoreFixture.h"

namespace VexloCatalogue::testing {

/// A filter set of four new filters (no instructor list to load).
inline std::shared_ptr<FiltersService> makeFilters()
{
    return std::make_shared<FiltersService>(
        std::make_shared<FilterDurationService>(), std::make_shared<FilterLevelService>(),
        std::make_shared<FilterLanguageService>(), std::make_shared<FilterInstructorService>(nullptr, nullptr));
}

/// The catalogue's shared services on an in-memory store, with a paginator that records what
/// it is asked instead of asking the training service.
struct CatalogueServices {
    VexloContainer::testing::StoreFixture store;
    std::shared_ptr<VexloDomain::MediaItemService> media = std::make_shared<VexloDomain::MediaItemService>(
        VexloDomain::MediaItemService::Dependencies{nullptr, nullptr, nullptr, store.main, nullptr});
    std::shared_ptr<RecordingPaginator> paginator = std::make_shared<RecordingPaginator>();
    std::shared_ptr<VexloDomain::PaginationService> paging =
        std::make_shared<VexloDomain::PaginationService>(paginator, Dispatch::DispatchQueue::main());
    std::shared_ptr<FiltersService> filters = makeFilters();
};

} // namespace VexloCatalogue::testing
