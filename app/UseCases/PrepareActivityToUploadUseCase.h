#pragma once

#include <memory>

#include "Reactive/AnyPublisher.h"
#include "UseCases/Clock.h"
#include "UseCases/VexloDezedozStates.h"

namespace VexloContainer {
class Activity;
} // namespace VexloContainer

namespace VexloUseCases {

/// Prepares one stored activity for its upload (upload time, identifier kept across retries,
/// intensity factor) and saves it. Thread contract: any thread; work runs on the activity's
/// context queue.
class PrepareActivityToUploadUseCase {
public:
    virtual ~PrepareActivityToUploadUseCase() = default;
    /// The changes are scheduled at the call; the save and the value come for a subscriber.
    [[nodiscard]] virtual Reactive::AnyPublisher<std::shared_ptr<VexloContainer::Activity>, UseCaseError> execute() = 0;
};

class PrepareActivityToUploadUseCaseImpl final : public PrepareActivityToUploadUseCase {
public:
    explicit PrepareActivityToUploadUseCaseImpl(std::shared_ptr<VexloContainer::Activity> activity,
                                                Clock now = nullptr);

    [[nodiscard]] Reactive::AnyPublisher<std::shared_ptr<VexloContainer::Activity>, UseCaseError> execute() override;

private:
    std::shared_ptr<VexloContainer::Activity> m_activity;
    Clock m_now;
};

} // namespace VexloUseCases
