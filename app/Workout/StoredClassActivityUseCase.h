#pragma once

#include <memory>

#include "UseCases/CreateLocalActivityUseCase.h"
#include "VexloContainer/Uuid.h"

namespace VexloWorkout {

/// The ride's new activity, made from the class and the rider as the store holds them when the
/// recording starts. Both are read in execute(), on the recording context's queue, so setting
/// the ride up never waits for that queue (a page of the catalogue being saved holds it).
/// Thread contract: execute() on the given context's queue.
class StoredClassActivityUseCase final : public VexloUseCases::CreateLocalActivityUseCase {
public:
    StoredClassActivityUseCase(VexloContainer::Uuid classUuid, VexloContainer::Uuid riderUuid,
                               VexloUseCases::CreateLocalActivityUseCaseImpl::DevicesSource devices);

    std::shared_ptr<VexloContainer::Activity>
    execute(const std::shared_ptr<VexloContainer::ObjectContext>& context) override;

private:
    VexloContainer::Uuid m_classUuid;
    VexloContainer::Uuid m_riderUuid;
    VexloUseCases::CreateLocalActivityUseCaseImpl::DevicesSource m_devices;
};

} // namespace VexloWorkout
