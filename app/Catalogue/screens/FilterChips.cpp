/*
 * Builds the option lists that the chip models show, without storing a choice itself: each chip
 * carries two closures that read and write the filter service it was built from. Level, language
 * and duration chips share one template over the service's flags, while an instructor's chip goes
 * by uuid. Models built over the same service therefore agree once they read it again, and the
 * publishers gathered by `changes` tell a screen when to do so.
 */
#include "FilterChips.h"

#include "Catalogue/FilterDurationService.h"
#include "Catalogue/FilterLanguageService.h"
#include "Catalogue/FilterLevelService.h"
#include "Catalogue/FiltersService.h"
#include "ClassHeaderFacts.h"
#include "ClassPictures.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "VexloContainer/Instructor.h"

namespace VexloCatalogue {

namespace {

template <class Service, class Option>
FilterOptionsModel::Option flagOption(Service& service, Option option, QString title)
{
    // The option is captured by value because the caller's loop variable is gone by the time a
    // chip is clicked; the service is captured by reference. `flagOf` must give access to the
    // stored flag itself, as the write goes through what it returns.
    return {std::move(title), [&service, option] { return service.isChosen(option); },
            [&service, option](bool chosen) { service.flagOf(option) = chosen; }};
}

} // namespace

std::vector<FilterOptionsModel::Option> FilterChips::levels(FilterLevelService& service)
{
    std::vector<FilterOptionsModel::Option> chips;
    for (const auto level : allLevels) {
        chips.push_back(flagOption(service, level, QString::fromLatin1(levelKey(level))));
    }
    return chips;
}

std::vector<FilterOptionsModel::Option> FilterChips::languages(FilterLanguageService& service)
{
    return {flagOption(service, LanguageFilter::es, QStringLiteral("LANGUAGE.ES")),
            flagOption(service, LanguageFilter::en, QStringLiteral("LANGUAGE.EN"))};
}

std::vector<FilterOptionsModel::Option> FilterChips::durations(FilterDurationService& service)
{
    std::vector<FilterOptionsModel::Option> chips;
    for (const auto duration : allDurations) {
        chips.push_back(flagOption(service, duration, QString::fromLatin1(durationTitle(duration))));
    }
    return chips;
}

std::vector<FilterOptionsModel::Option> FilterChips::instructors(FilterInstructorService& service,
                                                                 const FilterInstructorService::Instructors& known,
                                                                 ClassPictures* pictures)
{
    std::vector<FilterOptionsModel::Option> chips;
    for (const auto& instructor : known) {
        // The closures keep the uuid rather than the instructor, so a chip does not hold the
        // stored object.
        const auto uuid = instructor->uuid();
        chips.push_back({QString::fromStdString(instructor->name()),
                         [&service, uuid] { return service.isSelected(uuid); },
                         [&service, uuid](bool chosen) { service.setSelected(uuid, chosen); },
                         VexloComponents::ClassHeaderFacts::avatarKeyOf(*instructor)});
        // Without pictures or an instructor service the chip still gets its avatar key; just the
        // loading is skipped.
        if (pictures && service.instructorService()) {
            pictures->loadAvatar(*service.instructorService(), *instructor);
        }
    }
    return chips;
}

std::vector<Reactive::AnyPublisher<Reactive::Void, Reactive::Never>> FilterChips::changes(const FiltersService& filters)
{
    // The announcements carry no value, so a listener has to read the chips again to learn what
    // changed.
    return {filters.filterLevelService().objectWillChange, filters.filterLangageService().objectWillChange,
            filters.filterDurationService().objectWillChange, filters.filterInstructorService().objectWillChange};
}

} // namespace VexloCatalogue
