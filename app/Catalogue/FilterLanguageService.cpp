/*
 * Supplies the two language options to the shared flag filter, matches stored classes on the
 * chosen codes and names the choice for analytics.
 */
#include "Catalogue/FilterLanguageService.h"

#include <algorithm>
#include <cctype>

#include "VexloContainer/MediaItem.h"

namespace VexloCatalogue {

namespace {

using ClassPredicate = VexloDomain::QueryItems::ClassPredicate;

std::optional<ClassPredicate> languagePredicate(const FlagFilterService::Params& params)
{
    // The training service answers upper-case codes; a case-sensitive match on the chosen
    // lower-case codes would leave the filtered list empty.
    std::vector<std::string> codes;
    for (const auto& code : params) {
        // Each code goes in twice, so "es" yields "es" and "ES". The `unsigned char` parameter
        // matters because `std::toupper` is undefined for negative values.
        std::string upper = code;
        std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        codes.push_back(code);
        codes.push_back(std::move(upper));
    }
    return ClassPredicate::in(VexloContainer::MediaItem::Key::language, codes);
}

} // namespace

// Spanish comes first because the header reads it from flag 0 and English from flag 1. This is the
// reverse of the enum's raw values, so don't index the flags by them.
FilterLanguageService::FilterLanguageService()
    : FlagFilterService(VexloDomain::TypeOfFilters::language, {param(LanguageFilter::es), param(LanguageFilter::en)},
                        languagePredicate)
{}

std::vector<std::string> FilterLanguageService::selectedLanguages() const
{
    std::vector<std::string> chosen;
    for (const auto language : {LanguageFilter::es, LanguageFilter::en}) {
        if (isChosen(language)) {
            chosen.emplace_back(languageAnalyticsName(language));
        }
    }
    return chosen;
}

} // namespace VexloCatalogue
