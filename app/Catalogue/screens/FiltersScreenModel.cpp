/*
 * Joins one filter set to four chip models and keeps them current. Duration, level and language
 * chips are built once in the constructor, whereas the instructor chips are rebuilt whenever the
 * service publishes its instructors. A click goes from a chip model to its service, and the
 * service's announcement comes back through `m_edge`, which makes all four models read their
 * chosen states again.
 */
#include "FiltersScreenModel.h"

#include <utility>

#include "Catalogue/FiltersService.h"
#include "FilterChips.h"

namespace VexloCatalogue {

FiltersScreenModel::FiltersScreenModel(std::shared_ptr<FiltersService> service, ClassPictures* pictures,
                                       Dispatch::Scheduler& main, QObject* parent)
    : QObject(parent), m_service(std::move(service)),
      m_durations(new FilterOptionsModel(QStringLiteral("filters_duration_title"), this)),
      m_levels(new FilterOptionsModel(QStringLiteral("filters_level_title"), this)),
      m_languages(new FilterOptionsModel(QStringLiteral("filters_language_title"), this)),
      m_instructors(new FilterOptionsModel(QStringLiteral("filters_instructors_title"), this)), m_pictures(pictures),
      m_edge(main)
{
    auto& filters = *m_service;
    m_durations->setOptions(FilterChips::durations(filters.filterDurationService()));
    m_levels->setOptions(FilterChips::levels(filters.filterLevelService()));
    m_languages->setOptions(FilterChips::languages(filters.filterLangageService()));
    // The chips read the services' flags, which are stored after their change is announced.
    m_edge.refreshOn(FilterChips::changes(filters), [this] {
        m_durations->refresh();
        m_levels->refresh();
        m_languages->refresh();
        m_instructors->refresh();
    });
    m_edge.follow(filters.filterInstructorService().instructors.publisher(),
                  [this](const FilterInstructorService::Instructors& known) {
                      // The whole chip set is replaced, yet choices are kept, since they live in
                      // the service under each instructor's uuid.
                      m_instructors->setOptions(
                          FilterChips::instructors(m_service->filterInstructorService(), known, m_pictures));
                  });
}

// Members are destroyed in reverse order, so `m_edge` goes first, while the service and the chip
// models its callbacks use still exist.
FiltersScreenModel::~FiltersScreenModel() = default;

void FiltersScreenModel::appear()
{
    m_service->filterInstructorService().loadInstructors();
}

} // namespace VexloCatalogue
