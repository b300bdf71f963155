#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Domain/LocalizationKey.h"
#include "Domain/SortMediaItemType.h"
#include "Foundation/Measurement.h"

namespace VexloContainer {
class Instructor;
class MediaItem;
} // namespace VexloContainer

/// How the screens show and order stored classes.
/// Thread contract: on the classes' context queue (the catalogue sorts main-context records on
/// the main thread).
namespace VexloDomain::MediaItemPresentation {

/// The class's level name, translated and upper-cased by Unicode rules independent of the
/// locale, for the view to look up once more. A level outside 0 to 3 reads as easy.
std::string levelKey(const VexloContainer::MediaItem& item, const Localizer& localized);

/// Whole minutes of the class and an apostrophe ("45'" for 2,700,000 ms; 59,999 ms reads "0'").
std::string durationMinutesText(const VexloContainer::MediaItem& item);

/// The stored instructor of the class, or null (no context, none stored, a failed fetch).
std::shared_ptr<VexloContainer::Instructor> fetchInstructor(const VexloContainer::MediaItem& item);

/// The class's length in whole milliseconds.
Foundation::Measurement durationMeasurement(const VexloContainer::MediaItem& item);
/// The same in seconds.
Foundation::Measurement durationInSeconds(const VexloContainer::MediaItem& item);

/// Catalogue order: `a` comes before `b` when its indexOrder is smaller.
bool precedes(const VexloContainer::MediaItem& a, const VexloContainer::MediaItem& b);

/// Compares texts by Unicode code points of their composed forms: case-sensitive, independent
/// of the locale ("Z" before "a"). Negative, zero or positive.
int compareTexts(std::string_view a, std::string_view b);

/// A sorted copy of `items`. No criterion: catalogue order. By instructor name: a pair where
/// either class has no stored instructor is ordered by indexOrder in the same direction.
/// Records whose keys are equal keep their order.
std::vector<std::shared_ptr<VexloContainer::MediaItem>>
sortedMediaItems(std::vector<std::shared_ptr<VexloContainer::MediaItem>> items,
                 const std::optional<SortMediaItemType>& sort);

} // namespace VexloDomain::MediaItemPresentation
