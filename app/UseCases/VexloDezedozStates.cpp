/*
 * Gives screens and states their plain forms, a text for each screen and a number for each kind of
 * state, and answers whether a state means work in progress on a given screen or activity. Nothing
 * here changes a state.
 */
#include "UseCases/VexloDezedozStates.h"

#include <array>
#include <utility>

namespace VexloUseCases {

namespace {

// Serves both directions, so the two lookups cannot disagree. A new enumerator needs a row here
// and a larger size; without a row, `rawValue` returns an empty text for it.
constexpr std::array<std::pair<RegisterReferences, std::string_view>, 8> kRawValues{{
    {RegisterReferences::launcScreen, "launcScreen"},
    {RegisterReferences::dashboard, "dashboard"},
    {RegisterReferences::listOfClass, "listOfClass"},
    {RegisterReferences::history, "history"},
    {RegisterReferences::detailActivity, "detailActivity"},
    {RegisterReferences::detailMediaItem, "detailMediaItem"},
    {RegisterReferences::inGame, "inGame"},
    {RegisterReferences::profile, "profile"},
}};

} // namespace

std::string_view rawValue(RegisterReferences id) noexcept
{
    for (const auto& [reference, raw] : kRawValues) {
        if (reference == id) {
            return raw;
        }
    }
    return {};
}

// The match is exact, including case: "history" is found, "History" gives `nullopt`.
std::optional<RegisterReferences> registerReferences(std::string_view raw) noexcept
{
    for (const auto& [reference, text] : kRawValues) {
        if (text == raw) {
            return reference;
        }
    }
    return std::nullopt;
}

int VexloDezedozStates::code() const noexcept
{
    // The codes have gaps, such as 2 to 8 and 13 to 20, so they are written out and do not depend
    // on the order of the enumerators. A value outside the enumeration falls through to 0, the
    // code of `empty`.
    switch (kind) {
    case Kind::empty:
        return 0;
    case Kind::downloading:
        return 1;
    case Kind::loading:
        return 2;
    case Kind::loadedModel:
        return 8;
    case Kind::loadedModels:
        return 9;
    case Kind::uploadingActivitiesNotUpdated:
        return 10;
    case Kind::uploadedActivitiesNotUpdated:
        return 11;
    case Kind::uploaded:
        return 12;
    case Kind::uploading:
        return 13;
    case Kind::deleted:
        return 20;
    case Kind::deleting:
        return 21;
    case Kind::deletingAnyActivities:
        return 22;
    case Kind::deletedAnyActivities:
        return 23;
    case Kind::failure:
        return 99;
    }
    return 0;
}

bool VexloDezedozStates::isDeleting(RegisterReferences screen) const noexcept
{
    return id == screen && (kind == Kind::deleting || kind == Kind::deletingAnyActivities);
}

bool VexloDezedozStates::isDeleting(RegisterReferences screen,
                                    const std::optional<Foundation::Uuid>& activity) const noexcept
{
    // Stricter than the overload above: `deletingAnyActivities` does not count. Two empty
    // optionals compare equal, so an empty `activity` matches a state without an element.
    return kind == Kind::deleting && id == screen && element == activity;
}

bool VexloDezedozStates::isUploading(RegisterReferences screen,
                                     const std::optional<Foundation::Uuid>& activity) const noexcept
{
    return kind == Kind::uploading && id == screen && element == activity;
}

} // namespace VexloUseCases
