/*
 * Looks up the class and the rider by identifier in the given context, then hands both to the
 * general use case that creates the activity.
 */
#include "Workout/StoredClassActivityUseCase.h"

#include <utility>

#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/User.h"

namespace VexloWorkout {

StoredClassActivityUseCase::StoredClassActivityUseCase(
    VexloContainer::Uuid classUuid, VexloContainer::Uuid riderUuid,
    VexloUseCases::CreateLocalActivityUseCaseImpl::DevicesSource devices)
    : m_classUuid(classUuid), m_riderUuid(riderUuid), m_devices(std::move(devices))
{}

std::shared_ptr<VexloContainer::Activity>
StoredClassActivityUseCase::execute(const std::shared_ptr<VexloContainer::ObjectContext>& context)
{
    auto mediaItem = VexloContainer::MediaItem::takeToUpdate(m_classUuid, context);
    auto riders = context->fetch(VexloContainer::User::fetchRequest(m_riderUuid));
    // A failed fetch and an empty result both pass on a null rider.
    auto rider = riders && !riders->empty() ? riders->front() : nullptr;
    // The device source is not moved, so the member remains usable if execute runs again.
    return VexloUseCases::CreateLocalActivityUseCaseImpl(std::move(mediaItem), std::move(rider), m_devices)
        .execute(context);
}

} // namespace VexloWorkout
