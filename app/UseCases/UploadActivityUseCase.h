#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "Reactive/AnyCancellable.h"
#include "Reactive/AnyPublisher.h"
#include "UseCases/Clock.h"
#include "UseCases/ManagerStates.h"
#include "VexloContainer/Date.h"
#include "VexloDezedozApi/ActivityApiProvider.h"

namespace Dispatch {
class Scheduler;
} // namespace Dispatch
namespace VexloContainer {
class Activity;
} // namespace VexloContainer

namespace VexloUseCases {

/// Takes one stored activity to the training service: prepares it (upload time cut to the
/// second, intensity factor again, an activity identifier kept across retries so the service
/// replaces rather than duplicates), sends its upload document and stores the address the
/// service answers with as `activityUrl`. A reply without an address is a failure. The session's
/// end stops it (`ActivityUploadsInFlight::stopAll`): the ride keeps no address.
/// Thread contract: the main thread; store work runs on the activity's context queue, reports are
/// made on `main`, the scheduler given.
class UploadActivityUseCase {
public:
    virtual ~UploadActivityUseCase() = default;
    /// Reports `uploading`, then `uploaded`, `failure` or (cancelled) `empty` for `reference`;
    /// each but `empty` names the activity (its `activityUuid`) as its element. `done` (may be
    /// empty) is told this upload's end on `main`, after its report (not when the subscription
    /// is cancelled; the upload itself then still runs to its end).
    [[nodiscard]] virtual Reactive::AnyCancellable execute(const std::shared_ptr<VexloContainer::Activity>& activity,
                                                           RegisterReferences reference, UseCaseOutcome done) = 0;
    [[nodiscard]] Reactive::AnyCancellable execute(const std::shared_ptr<VexloContainer::Activity>& activity,
                                                   RegisterReferences reference)
    {
        return execute(activity, reference, {});
    }
    /// The activity once uploaded and saved, or the first error. While an upload of the activity
    /// runs, from any use case reporting to the same registry, this is that upload's outcome.
    [[nodiscard]] virtual Reactive::AnyPublisher<std::shared_ptr<VexloContainer::Activity>, UseCaseError>
    execute(const std::shared_ptr<VexloContainer::Activity>& activity) = 0;
};

class UploadActivityUseCaseImpl final : public UploadActivityUseCase,
                                        public std::enable_shared_from_this<UploadActivityUseCaseImpl> {
public:
    using Publisher = Reactive::AnyPublisher<std::shared_ptr<VexloContainer::Activity>, UseCaseError>;

    /// `managerStates` and `main` must outlive the use case.
    UploadActivityUseCaseImpl(std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> apiRepository,
                              ManagerStates& managerStates, Dispatch::Scheduler& main, Clock now = nullptr);

    using UploadActivityUseCase::execute;
    [[nodiscard]] Reactive::AnyCancellable execute(const std::shared_ptr<VexloContainer::Activity>& activity,
                                                   RegisterReferences reference, UseCaseOutcome done) override;
    [[nodiscard]] Reactive::AnyPublisher<std::shared_ptr<VexloContainer::Activity>, UseCaseError>
    execute(const std::shared_ptr<VexloContainer::Activity>& activity) override;

    /// The preparation alone: scheduled at once on the activity's context; saved for a subscriber.
    [[nodiscard]] static Reactive::AnyPublisher<std::shared_ptr<VexloContainer::Activity>, UseCaseError>
    prepare(const std::shared_ptr<VexloContainer::Activity>& activity, const Clock& now);

private:
    /// Prepares, sends (unless `gate` closed meanwhile) and stores the address: one request to
    /// the service.
    [[nodiscard]] Publisher send(const std::shared_ptr<VexloContainer::Activity>& activity,
                                 const std::shared_ptr<const ActivityUploadsInFlight::Gate>& gate) const;

    std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> m_apiRepository;
    ManagerStates* m_managerStates;
    Dispatch::Scheduler* m_main;
    Clock m_now;
};

} // namespace VexloUseCases
