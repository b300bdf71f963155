#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Domain/LocalizationKey.h"

namespace VexloDomain {

/// Option lists of the profile editors, each option a string-table key in display order. An
/// adopter derives from LocalicedMultipleOptions<Itself> and provides `static const
/// std::vector<LocalizationKey>& options()`.
/// Thread contract: pure functions; any thread (the localizer's own rules apply).
template <class Adopter>
struct LocalicedMultipleOptions {
    /// The options' keys, in order.
    static std::vector<LocalizationKey> localizedKeys() { return Adopter::options(); }

    /// The options' texts, in order.
    static std::vector<std::string> localizedTexts(const Localizer& localized)
    {
        std::vector<std::string> texts;
        for (const auto& option : Adopter::options()) {
            texts.push_back(localized(option.key));
        }
        return texts;
    }

    /// The text of the option at `index`; outside the list, the text of the empty key.
    static std::string localizedOption(std::ptrdiff_t index, const Localizer& localized)
    {
        const auto& options = Adopter::options();
        if (index < 0 || static_cast<std::size_t>(index) >= options.size()) {
            return localized("");
        }
        return localized(options[static_cast<std::size_t>(index)].key);
    }
};

/// The weekly training hours bands, in the order of their raw values.
struct TrainingHoursAdapter : LocalicedMultipleOptions<TrainingHoursAdapter> {
    static const std::vector<LocalizationKey>& options();
};

/// The genders, in the order of their raw values.
struct GenderAdapter : LocalicedMultipleOptions<GenderAdapter> {
    static const std::vector<LocalizationKey>& options();
};

} // namespace VexloDomain
