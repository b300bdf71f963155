/*
 * Supplies the option keys of two profile editors as static lists, built on first use and shared
 * by reference.
 */
#include "Domain/LocalicedMultipleOptions.h"

namespace VexloDomain {

const std::vector<LocalizationKey>& TrainingHoursAdapter::options()
{
    // Position is meaning here: index 1 shows "less3Hours", so reordering changes the text of an
    // index.
    static const std::vector<LocalizationKey> keys{
        LocalizationKey{"nothingHours"},  LocalizationKey{"less3Hours"},     LocalizationKey{"from3to5Hours"},
        LocalizationKey{"from5To8Hours"}, LocalizationKey{"moreThat8Hours"},
    };
    return keys;
}

const std::vector<LocalizationKey>& GenderAdapter::options()
{
    static const std::vector<LocalizationKey> keys{
        LocalizationKey{"user_main_profile_male_text"},
        LocalizationKey{"user_main_profile_female_text"},
    };
    return keys;
}

} // namespace VexloDomain
