/*
 * Derives display texts, durations and sort orders from stored classes. Most functions read the
 * class alone, but an instructor's name takes a fetch through the class's own context. Sorting
 * uses a stable standard sort for every criterion except instructor name, which first collects the
 * names and then places the classes one by one. Titles and names both go through compareTexts, so
 * they follow the same text order.
 */
#include "Domain/MediaItemPresentation.h"

#include <algorithm>
#include <utility>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "Domain/TimeAdapter.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloDomain::MediaItemPresentation {

using VexloContainer::MediaItem;

namespace {

// Composing makes different encodings of a letter equal: "e" followed by U+0301 becomes U+00E9. If
// ICU reports a failure, the uncomposed text is used, so a comparison still has a result.
icu::UnicodeString composed(std::string_view text)
{
    const auto unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this shared instance, so it must not be deleted.
    const auto* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return unicode;
    }
    auto normal = nfc->normalize(unicode, status);
    return U_SUCCESS(status) ? normal : unicode;
}

} // namespace

std::string levelKey(const MediaItem& item, const Localizer& localized)
{
    const auto level = MediaItem::levelFromRawValue(item.level()).value_or(MediaItem::Level::easy);
    auto name = icu::UnicodeString::fromUTF8(localized(MediaItem::description(level)));
    // The root locale turns "i" into "I" on every device, where Turkish rules would give a dotted
    // capital. Upper-casing follows the translation, so it works on the shown name.
    name.toUpper(icu::Locale::getRoot());
    std::string upper;
    name.toUTF8String(upper);
    return upper;
}

std::string durationMinutesText(const MediaItem& item)
{
    return std::to_string(item.duration() / 60000) + "'";
}

std::shared_ptr<VexloContainer::Instructor> fetchInstructor(const MediaItem& item)
{
    const auto context = item.managedObjectContext();
    if (!context) {
        return nullptr;
    }
    auto request = VexloContainer::Instructor::fetchRequest(item.instructor());
    request.returnsObjectsAsFaults = false;
    auto found = context->fetch(request);
    // A failed fetch and an empty one both give null, and nothing is logged here.
    return found && !found->empty() ? found->front() : nullptr;
}

Foundation::Measurement durationMeasurement(const MediaItem& item)
{
    // A float holds whole milliseconds exactly up to 16,777,216, about 4 hours 39 minutes; longer
    // durations may be rounded.
    return TimeAdapter::makeMeasurement(static_cast<float>(item.duration()));
}

Foundation::Measurement durationInSeconds(const MediaItem& item)
{
    return durationMeasurement(item).converted(Foundation::Units::seconds());
}

bool precedes(const MediaItem& a, const MediaItem& b)
{
    return a.indexOrder() < b.indexOrder();
}

int compareTexts(std::string_view a, std::string_view b)
{
    // Code point order differs from plain UTF-16 order for characters beyond U+FFFF: U+1F600 sorts
    // after U+FF5E, although its first code unit is smaller.
    return composed(a).compareCodePointOrder(composed(b));
}

std::vector<std::shared_ptr<MediaItem>> sortedMediaItems(std::vector<std::shared_ptr<MediaItem>> items,
                                                         const std::optional<SortMediaItemType>& sort)
{
    using Criterion = SortMediaItemType::Criterion;
    const auto byIndex = [](const auto& a, const auto& b) { return a->indexOrder() < b->indexOrder(); };
    if (!sort) {
        std::ranges::stable_sort(items, byIndex);
        return items;
    }
    const bool ascending = sort->isAsc;
    // Descending order swaps the arguments instead of negating the result. Negation would call
    // equal keys smaller than each other, which the sort does not allow; swapping also leaves
    // equal classes in their incoming order.
    const auto directed = [ascending](auto less) {
        return [ascending, less](const auto& a, const auto& b) { return ascending ? less(a, b) : less(b, a); };
    };
    switch (sort->criterion) {
    case Criterion::title:
        std::ranges::stable_sort(
            items, directed([](const auto& a, const auto& b) { return compareTexts(a->title(), b->title()) < 0; }));
        return items;
    case Criterion::duration:
        std::ranges::stable_sort(items,
                                 directed([](const auto& a, const auto& b) { return a->duration() < b->duration(); }));
        return items;
    case Criterion::indexOrder:
        std::ranges::stable_sort(items, directed(byIndex));
        return items;
    case Criterion::level:
        // Compares the stored numbers, so a level of 9 sorts after 3 even though levelKey shows it
        // as easy.
        std::ranges::stable_sort(items, directed([](const auto& a, const auto& b) { return a->level() < b->level(); }));
        return items;
    case Criterion::instructorName:
        break;
    }
    // Names are looked up once per class. Mixing name and catalogue order is not a strict weak
    // order, which the standard sorts require, so an insertion sort (sound for any comparison)
    // places each class.
    std::vector<std::pair<std::shared_ptr<MediaItem>, std::optional<std::string>>> named;
    named.reserve(items.size());
    for (auto& item : items) {
        // The fetch must come before the move on the next line, which leaves `item` null.
        auto instructor = fetchInstructor(*item);
        named.emplace_back(std::move(item), instructor ? std::optional(instructor->name()) : std::nullopt);
    }
    // Ascending, take Ann with index 3, a class without an instructor with index 2, and Bob with
    // index 1. Ann precedes Bob by name, Bob precedes the nameless class by index, and that one
    // precedes Ann by index. Such a circle has no single right order, so the result depends on the
    // incoming one.
    const auto before = [ascending](const auto& a, const auto& b) {
        if (a.second && b.second) {
            const int order = compareTexts(*a.second, *b.second);
            return ascending ? order < 0 : order > 0;
        }
        return ascending ? a.first->indexOrder() < b.first->indexOrder()
                         : b.first->indexOrder() < a.first->indexOrder();
    };
    // Entries before `next` are already placed. The walk back stops at the first neighbour that
    // the entry does not strictly precede, so equal entries keep their order.
    for (std::size_t next = 1; next < named.size(); ++next) {
        std::size_t place = next;
        while (place > 0 && before(named[next], named[place - 1])) {
            --place;
        }
        // With place 1 and next 3, entries 1 and 2 shift up by one and entry 3 lands at 1.
        std::rotate(named.begin() + static_cast<std::ptrdiff_t>(place),
                    named.begin() + static_cast<std::ptrdiff_t>(next),
                    named.begin() + static_cast<std::ptrdiff_t>(next) + 1);
    }
    std::vector<std::shared_ptr<MediaItem>> sorted;
    sorted.reserve(named.size());
    for (auto& entry : named) {
        sorted.push_back(std::move(entry.first));
    }
    return sorted;
}

} // namespace VexloDomain::MediaItemPresentation
