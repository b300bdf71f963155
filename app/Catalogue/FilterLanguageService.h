#pragma once

#include <string>
#include <vector>

#include "Catalogue/FilterTypes.h"
#include "Catalogue/FlagFilterService.h"

namespace VexloCatalogue {

/// The language filter: "languages" carries the chosen codes ("es", "en"); the stored classes
/// are matched on `language` whatever its letter case, since the service stores "ES"/"EN".
/// Thread contract: main thread.
class FilterLanguageService final : public FlagFilterService {
public:
    FilterLanguageService();

    Reactive::Published<bool>& spanish() { return flag(0); }
    Reactive::Published<bool>& english() { return flag(1); }
    Reactive::Published<bool>& flagOf(LanguageFilter language)
    {
        return language == LanguageFilter::es ? spanish() : english();
    }
    [[nodiscard]] bool isChosen(LanguageFilter language) const
    {
        return flag(language == LanguageFilter::es ? 0 : 1).get();
    }

    /// "SPANISH" then "ENGLISH", of the set flags.
    [[nodiscard]] std::vector<std::string> selectedLanguages() const;
};

} // namespace VexloCatalogue
