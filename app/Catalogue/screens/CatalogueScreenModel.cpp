/*
 * Joins the list view model, the filter services and the paging to the properties and list models
 * the catalogue screen binds to. Clicks go down to the view model or the services; what changes
 * there comes back through `m_edge` and `m_liveEdge`. Both ways mostly end in `show`, which works
 * out the derived values and announces the differences with `m_shown`. To change one told value,
 * copy `m_shown`, set the field and pass the copy to `show`. A change of the sort or its menu made
 * here must be followed by `showSort`, since neither the selector nor the view model's `sortBy` is
 * followed.
 */
#include "CatalogueScreenModel.h"

#include <algorithm>
#include <utility>

#include "Catalogue/ClassPaging.h"
#include "Catalogue/FiltersService.h"
#include "Catalogue/SortOptions.h"
#include "Dispatch/DispatchQueue.h"
#include "DispatchQt/PropertyUpdates.h"
#include "Domain/InstructorService.h"
#include "Domain/MediaItemService.h"
#include "Domain/PaginationService.h"
#include "FilterChips.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloCatalogue {

// The members are built in the order the header declares them: the four option models must come
// before `m_activeFilters`, which is handed their pointers.
CatalogueScreenModel::CatalogueScreenModel(ListOfClassViewModel::Dependencies dependencies,
                                           std::shared_ptr<VexloContainer::ObjectContext> mainContext,
                                           std::shared_ptr<VexloContainer::ObjectContext> pagingContext,
                                           QObject* parent)
    : QObject(parent), m_viewModel(std::move(dependencies)), m_mainContext(std::move(mainContext)),
      m_pagingContext(std::move(pagingContext)), m_classes(new ClassListModel(this)),
      m_sortSelector([this] { return m_viewModel.sortBy.get(); },
                     [this](const SelectorSortBy::Sort& sort) { m_viewModel.setSortBy(sort); }),
      m_sortRows(new SortRowsModel(this)),
      m_levels(new FilterOptionsModel(QStringLiteral("filters_level_title"), this)),
      m_languages(new FilterOptionsModel(QStringLiteral("filters_language_title"), this)),
      m_durations(new FilterOptionsModel(QStringLiteral("filters_duration_title"), this)),
      m_instructors(new FilterOptionsModel(QStringLiteral("filters_instructors_title"), this)),
      m_activeFilters(new ActiveFiltersModel({[this] { return sortChip(); }, [this] { clearSort(); }},
                                             {m_durations, m_levels, m_languages, m_instructors}, this)),
      m_liveEdge(Dispatch::DispatchQueue::main()), m_edge(Dispatch::DispatchQueue::main())
{
    const auto& services = m_viewModel.services();
    buildFilterOptions();
    m_edge.followNow(
        services.mediaItemService->fetchRequest.publisher(),
        [this](const VexloContainer::FetchRequest<VexloContainer::MediaItem>& request) { watch(request); });
    // This is the pagination's own sort, the one `showResults` orders the grid by, so the rows are
    // sorted again along with the chip and the menu.
    m_edge.follow(services.paginationService->pagination()->sortBy.publisher(),
                  [this](const std::optional<VexloDomain::SortMediaItemType>&) {
                      showResults();
                      showSort();
                  });
    m_edge.followNow(m_viewModel.someFilterApplied.publisher(), [this](const bool& applied) {
        auto next = m_shown;
        next.someFilterApplied = applied;
        show(std::move(next));
    });
    showSort();
    // The failure is read at each turn of the download flag. While a page loads the text is empty;
    // when the load ends with a last failure of "timeout", `failure` becomes "timeout", and with
    // none it stays empty.
    m_edge.follow(services.paginationService->isDownloading.publisher(), [this](const bool& downloading) {
        const auto failed = m_viewModel.services().paginationService->pagination()->apiPaginator()->lastFailure();
        auto next = m_shown;
        next.loading = downloading;
        next.failure = downloading || !failed ? QString() : QString::fromStdString(*failed);
        show(std::move(next));
    });
    // The chips read the services' flags, which are stored after their change is announced.
    auto& filters = *services.filtersService;
    m_edge.refreshOn(FilterChips::changes(filters), [this] {
        m_levels->refresh();
        m_languages->refresh();
        m_durations->refresh();
        m_instructors->refresh();
        if (m_filterSheetOpen) {
            layOutFiltersSheet(false);
        }
    });
    // Instructor chips come from this list alone, while the other three filters get their options
    // once, in `buildFilterOptions`.
    m_edge.follow(filters.filterInstructorService().instructors.publisher(),
                  [this](const FilterInstructorService::Instructors& found) { buildInstructorOptions(found); });
}

CatalogueScreenModel::~CatalogueScreenModel() = default;

void CatalogueScreenModel::buildFilterOptions()
{
    auto& filters = *m_viewModel.services().filtersService;
    m_levels->setOptions(FilterChips::levels(filters.filterLevelService()));
    m_languages->setOptions(FilterChips::languages(filters.filterLangageService()));
    m_durations->setOptions(FilterChips::durations(filters.filterDurationService()));
}

void CatalogueScreenModel::buildInstructorOptions(const FilterInstructorService::Instructors& instructors)
{
    m_instructors->setOptions(FilterChips::instructors(m_viewModel.services().filtersService->filterInstructorService(),
                                                       instructors, m_pictures));
}

void CatalogueScreenModel::watch(const VexloContainer::FetchRequest<VexloContainer::MediaItem>& request)
{
    // The live list is kept in a member because `showResults` reads it again when only the sort
    // changes.
    m_live = m_mainContext->liveFetch(request);
    // A later turn, so that the list is stored when it is read (and re-sorted).
    m_liveEdge.reset();
    m_liveEdge.follow(m_live->publisher(), [this](const auto&) { showResults(); });
}

void CatalogueScreenModel::showResults()
{
    // A sort change can call this before a request has given a live list.
    if (!m_live) {
        return;
    }
    // The rows go in first: `refresh` then counts them to decide on the no-result view.
    m_classes->setResults(m_live->results(), m_viewModel.services().paginationService->pagination()->sortBy.get());
    refresh();
}

void CatalogueScreenModel::setPictures(ClassPictures* pictures)
{
    if (pictures == m_pictures) {
        return;
    }
    m_pictures = pictures;
    emit picturesChanged();
}

// The sheet is laid out before the signal, so a handler of `filterSheetOpenChanged` already reads
// the right section identity. Closing leaves the remembered instructors alone, so reopening with
// the same choice keeps the identity and just loads the list again.
void CatalogueScreenModel::setFilterSheetOpen(bool open)
{
    if (open == m_filterSheetOpen) {
        return;
    }
    m_filterSheetOpen = open;
    if (open) {
        layOutFiltersSheet(true);
    }
    emit filterSheetOpenChanged();
}

void CatalogueScreenModel::layOutFiltersSheet(bool opening)
{
    auto& service = m_viewModel.services().filtersService->filterInstructorService();
    // Both start empty, so a first opening with no instructor chosen keeps identity 0 and loads
    // because of `opening`. Choosing one while the sheet is open makes the sets differ: identity 1
    // and another load. A changed level leaves the sets equal, and nothing is loaded.
    const bool rebuilt = service.params.get() != m_instructorSectionParams;
    if (rebuilt) {
        m_instructorSectionParams = service.params.get();
        ++m_instructorSectionIdentity;
        emit instructorSectionIdentityChanged();
    }
    // The section loads the list each time it comes on screen: with the sheet, or built afresh.
    if (opening || rebuilt) {
        service.loadInstructors();
    }
}

void CatalogueScreenModel::toggleSortMenu()
{
    m_sortSelector.toggleMenu();
    showSort();
}

void CatalogueScreenModel::sortMenuClosed()
{
    // A close reported when the selector already counts the menu as shut is ignored.
    if (m_sortSelector.showMenu()) {
        m_sortSelector.menuDisappeared();
        showSort();
    }
}

void CatalogueScreenModel::selectSort(int typeOrder)
{
    m_sortSelector.selectSort(typeOrder);
    showSort();
}

// The chip's arrow follows the direction in force: up for ascending, down for descending.
std::optional<ActiveFiltersModel::SortChip> CatalogueScreenModel::sortChip() const
{
    const auto& sort = m_viewModel.sortBy.get();
    if (!sort) {
        return std::nullopt;
    }
    return ActiveFiltersModel::SortChip{
        QString::fromLatin1(SortOptions::nameKey(sort->criterion)),
        SortRowsModel::iconName(sort->isAsc ? SelectorSortBy::RowIcon::up : SelectorSortBy::RowIcon::down)};
}

void CatalogueScreenModel::showSort()
{
    m_sortRows->setRows(m_sortSelector.rows());
    m_activeFilters->refresh();
    refresh();
}

// `next` is taken by value because `refresh` passes `m_shown` itself, which is written below.
// Whatever a caller puts in the derived fields is overwritten here.
void CatalogueScreenModel::show(Shown next)
{
    // With a filter applied and 0 rows, the no-result view waits while a page loads and shows once
    // `loading` falls; without a filter an empty grid never shows it.
    next.showNoResult = next.someFilterApplied && m_classes->rowCount() == 0 && !next.loading;
    next.sortMenuOpen = m_sortSelector.showMenu();
    next.hasSort = m_viewModel.sortBy.get().has_value();
    // Needs `hasSort` from the line above.
    next.showsActiveFilters = next.someFilterApplied || next.hasSort;
    next.currentPage = int(m_viewModel.currentPage());
    using Self = CatalogueScreenModel;
    DispatchQt::PropertyUpdates updates(this);
    updates.assign(m_shown.someFilterApplied, next.someFilterApplied, &Self::someFilterAppliedChanged);
    updates.assign(m_shown.loading, next.loading, &Self::loadingChanged);
    updates.assign(m_shown.failure, std::move(next.failure), &Self::failureChanged);
    updates.assign(m_shown.showNoResult, next.showNoResult, &Self::showNoResultChanged);
    updates.assign(m_shown.sortMenuOpen, next.sortMenuOpen, &Self::sortMenuOpenChanged);
    updates.assign(m_shown.hasSort, next.hasSort, &Self::hasSortChanged);
    updates.assign(m_shown.showsActiveFilters, next.showsActiveFilters, &Self::showsActiveFiltersChanged);
    updates.assign(m_shown.currentPage, next.currentPage, &Self::currentPageChanged);
}

int CatalogueScreenModel::columnsFor(double width) const
{
    // A width of 0 or less, as before the first layout, counts as no width.
    return std::max(1, ClassPaging::gridColumns(width > 0 ? std::optional(width) : std::nullopt));
}

void CatalogueScreenModel::appear()
{
    m_viewModel.onAppear(m_pagingContext);
}

void CatalogueScreenModel::disappear()
{
    m_viewModel.onDisappear();
}

void CatalogueScreenModel::cellAppeared(int row)
{
    const auto item = m_classes->item(row);
    if (!item) {
        return;
    }
    // `row` is a place in the sorted display, so the item itself is looked up in the unsorted
    // results: the cell at row 0 may be the twentieth result, and it is that place the paging rule
    // needs.
    if (const auto page = ClassPaging::nextPageIfNeeded(m_classes->results(), item.get(), m_viewModel.currentPage())) {
        m_viewModel.setCurrentPage(*page);
        refresh();
    }
}

void CatalogueScreenModel::select(int row)
{
    const auto item = m_classes->item(row);
    // A detail covering the catalogue takes no second pick.
    if (!item || classSelected()) {
        return;
    }
    // The pick is stored before the host is called, as `classSelected` must already hold then to
    // turn away a second click. `item` stays a local owner, so its uuid can still be read below
    // even if the host closes the detail at once.
    m_viewModel.mediaItemSelected = item;
    emit classSelectedChanged();
    if (const auto pick = m_viewModel.selectedMediaItemAndAnalytics(); pick && m_presentPick) {
        m_presentPick(*pick);
    }
    emit classRequested(QString::fromStdString(item->uuid().lowercasedString()));
}

void CatalogueScreenModel::detailClosed()
{
    // A second report of the same closing changes nothing and sends no signal.
    if (!classSelected()) {
        return;
    }
    m_viewModel.setSelectedMediaItemAndAnalytics(std::nullopt);
    emit classSelectedChanged();
}

void CatalogueScreenModel::retry()
{
    // The old message goes at once, without waiting for the download flag. The page number then
    // stays the same: writing it again is what asks for the page.
    auto next = m_shown;
    next.failure.clear();
    show(std::move(next));
    m_viewModel.setCurrentPage(m_viewModel.currentPage());
}

void CatalogueScreenModel::clearAll()
{
    m_viewModel.services().filtersService->reset();
    // Also runs `showSort`, which brings the chips and the derived values up to date.
    clearSort();
}

void CatalogueScreenModel::clearSort()
{
    m_viewModel.setSortBy(std::nullopt);
    showSort();
}

} // namespace VexloCatalogue
