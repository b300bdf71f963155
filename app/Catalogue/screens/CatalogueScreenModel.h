#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "ActiveFiltersModel.h"
#include "Catalogue/FilterInstructorService.h"
#include "Catalogue/ListOfClassViewModel.h"
#include "Catalogue/SelectorSortBy.h"
#include "ClassListModel.h"
#include "ClassPictures.h"
#include "DispatchQt/QtEdge.h"
#include "FilterOptionsModel.h"
#include "SortRowsModel.h"
#include "VexloContainer/LiveFetchResults.h"

namespace VexloCatalogue {

/// The catalogue screen's Qt edge: the class grid, the sort selector (an icon and its list of
/// fields, `SelectorSortBy`), the four filters' chips in the sheet's order (durations, levels,
/// languages, instructors with their avatars), the active-filters row, the loading and no-result
/// states, and the paging of a cell coming into view. The instructors are loaded again each time
/// the filters sheet opens, and each time its instructor section is built afresh, so instructors
/// stored since appear. The rules live in `ListOfClassViewModel` and the filter services. A picked class goes to
/// the host (`setPresentPick`), which shows its detail over the catalogue and says when it went
/// (`detailClosed`); the pick is kept until then. Thread contract: main thread.
class CatalogueScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the catalogue's container")
    Q_PROPERTY(VexloCatalogue::ClassListModel* classes READ classes CONSTANT)
    Q_PROPERTY(VexloCatalogue::ActiveFiltersModel* activeFilters READ activeFilters CONSTANT)
    Q_PROPERTY(VexloCatalogue::SortRowsModel* sortRows READ sortRows CONSTANT)
    Q_PROPERTY(VexloCatalogue::FilterOptionsModel* levels READ levels CONSTANT)
    Q_PROPERTY(VexloCatalogue::FilterOptionsModel* languages READ languages CONSTANT)
    Q_PROPERTY(VexloCatalogue::FilterOptionsModel* durations READ durations CONSTANT)
    Q_PROPERTY(VexloCatalogue::FilterOptionsModel* instructors READ instructors CONSTANT)
    Q_PROPERTY(bool someFilterApplied READ someFilterApplied NOTIFY someFilterAppliedChanged)
    Q_PROPERTY(bool showNoResult READ showNoResult NOTIFY showNoResultChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(bool filterSheetOpen READ filterSheetOpen WRITE setFilterSheetOpen NOTIFY filterSheetOpenChanged)
    /// The filters sheet's instructor section is keyed on the chosen instructors: a new value
    /// builds the section afresh.
    Q_PROPERTY(int instructorSectionIdentity READ instructorSectionIdentity NOTIFY instructorSectionIdentityChanged)
    Q_PROPERTY(bool sortMenuOpen READ sortMenuOpen NOTIFY sortMenuOpenChanged)
    Q_PROPERTY(bool hasSort READ hasSort NOTIFY hasSortChanged)
    /// The chips' row shows while a filter or a sort is in force.
    Q_PROPERTY(bool showsActiveFilters READ showsActiveFilters NOTIFY showsActiveFiltersChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(VexloCatalogue::ClassPictures* pictures READ pictures WRITE setPictures NOTIFY picturesChanged)
    /// A picked class's detail covers the catalogue.
    Q_PROPERTY(bool classSelected READ classSelected NOTIFY classSelectedChanged)

public:
    /// `mainContext` holds the live list the grid shows; `pagingContext` stores the pages.
    CatalogueScreenModel(ListOfClassViewModel::Dependencies dependencies,
                         std::shared_ptr<VexloContainer::ObjectContext> mainContext,
                         std::shared_ptr<VexloContainer::ObjectContext> pagingContext, QObject* parent = nullptr);
    ~CatalogueScreenModel() override;

    [[nodiscard]] ClassListModel* classes() const { return m_classes; }
    [[nodiscard]] ActiveFiltersModel* activeFilters() const { return m_activeFilters; }
    [[nodiscard]] SortRowsModel* sortRows() const { return m_sortRows; }
    [[nodiscard]] FilterOptionsModel* levels() const { return m_levels; }
    [[nodiscard]] FilterOptionsModel* languages() const { return m_languages; }
    [[nodiscard]] FilterOptionsModel* durations() const { return m_durations; }
    [[nodiscard]] FilterOptionsModel* instructors() const { return m_instructors; }
    [[nodiscard]] bool someFilterApplied() const { return m_shown.someFilterApplied; }
    /// The filters leave no class: the no-result view takes the grid's place.
    [[nodiscard]] bool showNoResult() const { return m_shown.showNoResult; }
    [[nodiscard]] bool loading() const { return m_shown.loading; }
    /// Why the last page could not be loaded; empty while nothing failed.
    [[nodiscard]] QString failure() const { return m_shown.failure; }
    [[nodiscard]] bool filterSheetOpen() const { return m_filterSheetOpen; }
    /// Opening the sheet loads the stored instructors again.
    void setFilterSheetOpen(bool open);
    /// Changes each time the open sheet is laid out with another set of chosen instructors than
    /// the time before; the section built afresh loads the stored instructors again.
    [[nodiscard]] int instructorSectionIdentity() const { return m_instructorSectionIdentity; }
    [[nodiscard]] bool sortMenuOpen() const { return m_shown.sortMenuOpen; }
    [[nodiscard]] bool hasSort() const { return m_shown.hasSort; }
    [[nodiscard]] bool showsActiveFilters() const { return m_shown.showsActiveFilters; }
    /// A click on the sort icon; the list went away (a click outside it, Escape).
    Q_INVOKABLE void toggleSortMenu();
    Q_INVOKABLE void sortMenuClosed();
    /// A row of the sort list (by type order): a new field ascending, the field in force reversed.
    Q_INVOKABLE void selectSort(int typeOrder);
    [[nodiscard]] int currentPage() const { return m_shown.currentPage; }
    /// The class pictures of the grid's cells; none: the cells keep their placeholder.
    [[nodiscard]] ClassPictures* pictures() const { return m_pictures; }
    void setPictures(ClassPictures* pictures);

    /// Shows the detail of a picked class, with the catalogue's analytics, over the catalogue.
    using PresentPick = std::function<void(const VexloComponents::MediaItemAndAnalytics&)>;
    void setPresentPick(PresentPick present) { m_presentPick = std::move(present); }
    [[nodiscard]] bool classSelected() const { return m_viewModel.mediaItemSelected.get() != nullptr; }
    /// The picked class's detail went, however it went: the pick empties.
    void detailClosed();

    /// Column slots for a grid this wide (4 without a width, never fewer than 1 to lay out).
    Q_INVOKABLE int columnsFor(double width) const;

    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    /// A grid cell came into view: asks for the next page when the paging rule says so.
    Q_INVOKABLE void cellAppeared(int row);
    /// A click on a cell: selects the class and asks for its detail.
    Q_INVOKABLE void select(int row);
    /// Asks for the page that failed again.
    Q_INVOKABLE void retry();
    /// The active-filters row's clear-all: every filter, then the sort.
    Q_INVOKABLE void clearAll();
    Q_INVOKABLE void clearSort();

    [[nodiscard]] ListOfClassViewModel& viewModel() { return m_viewModel; }

signals:
    void someFilterAppliedChanged();
    void showNoResultChanged();
    void loadingChanged();
    void failureChanged();
    void filterSheetOpenChanged();
    void instructorSectionIdentityChanged();
    void sortMenuOpenChanged();
    void hasSortChanged();
    void showsActiveFiltersChanged();
    void currentPageChanged();
    void picturesChanged();
    void classSelectedChanged();
    /// The rider picked a class (its detail should be shown); `uuid` in lower case.
    void classRequested(const QString& uuid);

private:
    void watch(const VexloContainer::FetchRequest<VexloContainer::MediaItem>& request);
    void showResults();
    void buildFilterOptions();
    void buildInstructorOptions(const FilterInstructorService::Instructors& instructors);
    /// The open sheet laid out (opened, or a filter changed while it is open).
    void layOutFiltersSheet(bool opening);
    void showSort();
    /// What the screen shows of the list: whether a filter is applied, the page's load and its
    /// failure as the services told them last; the rest is read again at each `show`.
    struct Shown {
        bool someFilterApplied = false;
        bool loading = false;
        QString failure;
        bool showNoResult = false;
        bool sortMenuOpen = false;
        bool hasSort = false;
        bool showsActiveFilters = false;
        int currentPage = 0;
    };
    /// Stores `next` with the rest read again, announcing each property that changed once all
    /// are stored.
    void show(Shown next);
    void refresh() { show(m_shown); }
    [[nodiscard]] std::optional<ActiveFiltersModel::SortChip> sortChip() const;

    ListOfClassViewModel m_viewModel;
    std::shared_ptr<VexloContainer::ObjectContext> m_mainContext;
    std::shared_ptr<VexloContainer::ObjectContext> m_pagingContext;
    ClassListModel* m_classes;
    SelectorSortBy m_sortSelector;
    SortRowsModel* m_sortRows;
    FilterOptionsModel* m_levels;
    FilterOptionsModel* m_languages;
    FilterOptionsModel* m_durations;
    FilterOptionsModel* m_instructors;
    ActiveFiltersModel* m_activeFilters;
    QPointer<ClassPictures> m_pictures;
    PresentPick m_presentPick;
    Shown m_shown;
    bool m_filterSheetOpen = false;
    int m_instructorSectionIdentity = 0;
    /// The chosen instructors when the sheet was last laid out.
    std::set<VexloContainer::Uuid> m_instructorSectionParams;
    std::shared_ptr<VexloContainer::LiveFetchResults<VexloContainer::MediaItem>> m_live;
    /// Follows the live list shown; started again for each new request.
    DispatchQt::QtEdge m_liveEdge;
    DispatchQt::QtEdge m_edge; // last: see QtEdge
};

} // namespace VexloCatalogue
