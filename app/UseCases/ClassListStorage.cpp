/*
 * Turns short class records into stored objects in two chained steps: the mapping creates or finds
 * them in the context, then the save publisher stores that context and passes the objects on. An
 * empty input skips both steps.
 */
#include "UseCases/ClassListStorage.h"

#include "Domain/MediaItemMapping.h"
#include "Domain/ObjectContextPublishers.h"
#include "Reactive/Just.h"
#include "UseCases/UseCaseErrors.h"
#include "VexloContainer/MediaItem.h"

namespace VexloUseCases::ClassListStorage {

using MediaItems = std::vector<std::shared_ptr<VexloContainer::MediaItem>>;

Reactive::AnyPublisher<MediaItems, UseCaseError> store(const std::vector<VexloDezedozApi::ShortMediaItemDTO>& records,
                                                       const std::shared_ptr<VexloContainer::ObjectContext>& context)
{
    if (records.empty()) {
        // Finishes, so that nobody waits for a list that will never come.
        return Reactive::Just(MediaItems{}).setFailureType<UseCaseError>();
    }
    // The mapping brings no failure of its own; its failure type is set only so that it can be
    // chained with the save, whose store errors are converted to UseCaseError.
    return VexloDomain::MediaItemMapping::toMediaItems(records, context)
        .setFailureType<UseCaseError>()
        .flatMap([context](const VexloDomain::MappedRecords<VexloContainer::MediaItem>& mapped) {
            return VexloDomain::ObjectContextPublishers::saveObjectsPublisher(context, mapped.records)
                .mapError([](const VexloContainer::Error& error) { return UseCaseErrors::from(error); });
        });
}

} // namespace VexloUseCases::ClassListStorage
