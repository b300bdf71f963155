/*
 * Saves a received page and counts it again, reducing either failure to its message, then records
 * the outcome for the paginator.
 */
#include "Domain/PageStore.h"

#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"

namespace VexloDomain::PageStore {

std::expected<void, std::string> saveAndCount(VexloContainer::ObjectContext& context,
                                              const std::function<std::expected<void, VexloContainer::Error>()>& count)
{
    // A failed save returns here, so count never runs after changes that were not stored.
    if (auto saved = context.hasChanges() ? context.save() : std::expected<void, VexloContainer::Error>{}; !saved) {
        return std::unexpected(saved.error().message);
    }
    if (auto counted = count(); !counted) {
        return std::unexpected(counted.error().message);
    }
    return {};
}

void take(const Outcome& outcome, std::atomic<std::int64_t>& total, const char* function)
{
    // The total is taken even when storing failed, as it describes the server's list.
    total = outcome.total;
    if (!outcome.stored) {
        LogCentral::Logger::error(outcome.stored.error(), __FILE__, function, LogCentral::GenericLogIdentifier);
    }
}

} // namespace VexloDomain::PageStore
