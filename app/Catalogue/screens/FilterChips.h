#pragma once

#include <vector>

#include "Catalogue/FilterInstructorService.h"
#include "FilterOptionsModel.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/Void.h"

namespace VexloCatalogue {

class ClassPictures;
class FilterDurationService;
class FilterLanguageService;
class FilterLevelService;
class FiltersService;

/// The chips of a filter set, for each screen that shows them (the catalogue's sheet, the filters
/// on their own): one per option, in the option order, reading and writing its choice in the
/// filter service, which must outlive the chips.
/// Thread contract: main thread.
struct FilterChips {
    [[nodiscard]] static std::vector<FilterOptionsModel::Option> levels(FilterLevelService& service);
    [[nodiscard]] static std::vector<FilterOptionsModel::Option> languages(FilterLanguageService& service);
    [[nodiscard]] static std::vector<FilterOptionsModel::Option> durations(FilterDurationService& service);
    /// One chip per known instructor, with its avatar's key; the avatars are loaded into
    /// `pictures` when given.
    [[nodiscard]] static std::vector<FilterOptionsModel::Option>
    instructors(FilterInstructorService& service, const FilterInstructorService::Instructors& known,
                ClassPictures* pictures);
    /// The four filters' change announcements (before their choices are stored).
    [[nodiscard]] static std::vector<Reactive::AnyPublisher<Reactive::Void, Reactive::Never>>
    changes(const FiltersService& filters);
};

} // namespace VexloCatalogue
