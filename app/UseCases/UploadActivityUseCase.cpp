/*
 * Carries one activity through preparation, request and storing of the address, as links of one
 * publisher chain in which the first error skips the rest. The one-argument `execute` goes through
 * `uploadsInFlight` in the shared registry, so callers asking for the same activity share one run
 * of `send`, which starts with `prepare`. The three-argument `execute` subscribes to that run and
 * adds state reports, logging and the `done` callback. The activity's fields are changed on its
 * context's queue, and each change is followed by a save before the chain goes on.
 */
#include "UseCases/UploadActivityUseCase.h"

#include <atomic>
#include <functional>
#include <string>
#include <utility>

#include "Dispatch/Scheduler.h"
#include "Domain/ObjectContextPublishers.h"
#include "Foundation/Uuid.h"
#include "LogCentral/Logger.h"
#include "Reactive/Fail.h"
#include "Reactive/WhileAlive.h"
#include "UseCases/ActivityUploadDocument.h"
#include "UseCases/ActivityValues.h"
#include "UseCases/HelperIntensityFactor.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloUseCases {
namespace {

using ActivityPtr = std::shared_ptr<VexloContainer::Activity>;
using Publisher = Reactive::AnyPublisher<ActivityPtr, UseCaseError>;
using Uuid = std::optional<Foundation::Uuid>;
constexpr const char* sourceFile = "UseCases/UploadActivityUseCase";

UseCaseError storeError(const VexloContainer::Error& error)
{
    return {error.message};
}
UseCaseError apiError(const VexloDezedozApi::Error& error)
{
    return {error.localizedDescription()};
}

// The store has its own identifier type, so the random bytes are carried over from a
// `Foundation::Uuid`.
VexloContainer::Uuid newUuid()
{
    return VexloContainer::Uuid(Foundation::Uuid::random().bytes());
}

} // namespace

UploadActivityUseCaseImpl::UploadActivityUseCaseImpl(
    std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> apiRepository, ManagerStates& managerStates,
    Dispatch::Scheduler& main, Clock now)
    : m_apiRepository(std::move(apiRepository)), m_managerStates(&managerStates), m_main(&main),
      m_now(clockOrSystem(std::move(now)))
{}

// Works in two store steps: the fields are changed on the context's queue, and the save follows
// only if that succeeded. A null activity, or one without a context, fails before anything is
// scheduled.
Publisher UploadActivityUseCaseImpl::prepare(const ActivityPtr& activity, const Clock& now)
{
    const auto context = activity ? activity->managedObjectContext() : nullptr;
    if (!context) {
        return Reactive::Fail<ActivityPtr, UseCaseError>(UseCaseError{"The activity is not in the store."});
    }
    // Read outside the block, so it is the time of the call and not of the moment the queue gets
    // to the work. `floor` drops the fraction: 12:00:07.9 becomes 12:00:07.
    const auto uploadTime = std::chrono::floor<std::chrono::seconds>(now());
    auto prepared = VexloDomain::ObjectContextPublishers::performPublisher(
        context,
        [activity, uploadTime](VexloContainer::ObjectContext& on) -> std::expected<void, VexloContainer::Error> {
            // The record may have gone from the store since the caller got the object. Looking it
            // up first ends the preparation with the store's error before any field is changed.
            if (auto existing = on.existingObject(activity->objectID()); !existing) {
                return std::unexpected(existing.error());
            }
            activity->setUploadTime1970(uploadTime);
            // One identifier per activity for all its attempts: a retry after a lost reply then
            // replaces the activity on the service instead of adding a second one.
            if (!activity->activityUuid()) {
                activity->setActivityUuid(newUuid());
            }
            activity->setIntensityFactor(
                HelperIntensityFactor::intensityFactor(activity->samples(), activity->userUpf()));
            return {};
        });
    return prepared.mapError(storeError).flatMap([context, activity](const Reactive::Void&) {
        return VexloDomain::ObjectContextPublishers::saveObjectPublisher(context, activity).mapError(storeError);
    });
}

Publisher UploadActivityUseCaseImpl::execute(const ActivityPtr& activity)
{
    // Whoever asks while this activity's upload runs receives that upload's outcome.
    return m_managerStates->uploadsInFlight.join(
        activity, [this, activity](const std::shared_ptr<const ActivityUploadsInFlight::Gate>& gate) {
            return send(activity, gate);
        });
}

Publisher UploadActivityUseCaseImpl::send(const ActivityPtr& activity,
                                          const std::shared_ptr<const ActivityUploadsInFlight::Gate>& gate) const
{
    // With this copy the chain holds the provider itself and does not use `this` after `send` has
    // returned.
    auto api = m_apiRepository;
    auto uploaded = prepare(activity, m_now).flatMap([api, gate](const ActivityPtr& prepared) {
        const auto context = prepared->managedObjectContext();
        // The fields are read on the context's queue while this thread waits, so the document is
        // complete before the gate is asked.
        auto document = context->performAndWait([&prepared] { return ActivityUploadDocument::make(*prepared); });
        // The provider reads the session's HTTP client: not once the session has ended, which
        // may be while the preparation ran on the store's queue.
        return gate->pass<VexloDezedozApi::ResponseActivityUploadedDTO>(
            [&] { return api->create(VexloDezedozApi::AnyEncodable(std::move(document))).mapError(apiError); });
    });
    // Placed between the request and the storing of the address: it logs failures of the
    // preparation, the gate and the request. A missing address or a failed save arises further
    // down and passes this handler by.
    auto failureLogged =
        uploaded.handleEvents({.receiveCompletion = [activity](const Reactive::Completion<UseCaseError>& completion) {
            if (completion.isFailure()) {
                const auto description = completion.error().description;
                // `activity` can be null here, since `prepare` turns a null one into an ordinary
                // failure that reaches this handler.
                const auto row = activity ? std::to_string(activity->objectID().row) : std::string("none");
                LogCentral::Logger::error([row] { return "Activity record " + row; }, sourceFile, "execute(activity:)",
                                          LogCentral::GenericLogIdentifier);
                LogCentral::Logger::error([description] { return description; }, sourceFile, "execute(activity:)",
                                          LogCentral::GenericLogIdentifier);
            }
        }});
    return failureLogged.flatMap([activity](const VexloDezedozApi::ResponseActivityUploadedDTO& reply) -> Publisher {
        // `activity` is not null at this point, because a null one has failed in `prepare` and
        // failures skip this step. The context is asked for again, as the activity may have lost
        // it while the request ran.
        const auto context = activity->managedObjectContext();
        if (!reply.uploadedFile || !context) {
            // Without the stored file's address the activity would count as uploaded nowhere.
            return Reactive::Fail<ActivityPtr, UseCaseError>(
                UseCaseError{"The training service did not return the uploaded file's address."});
        }
        // Copied out as text, because the block below runs later on the context's queue, when
        // `reply` may no longer exist.
        const auto address = reply.uploadedFile->absoluteString();
        return VexloDomain::ObjectContextPublishers::performPublisher(
                   context,
                   [activity, address](VexloContainer::ObjectContext&) -> std::expected<void, VexloContainer::Error> {
                       activity->setActivityUrl(address);
                       return {};
                   })
            .mapError(storeError)
            .flatMap([context, activity](const Reactive::Void&) {
                // If this save fails the upload counts as failed although the service has the
                // activity. The identifier was saved during the preparation, so the next attempt
                // sends the same one.
                return VexloDomain::ObjectContextPublishers::saveObjectPublisher(context, activity)
                    .mapError(storeError);
            });
    });
}

Reactive::AnyCancellable UploadActivityUseCaseImpl::execute(const ActivityPtr& activity, RegisterReferences reference,
                                                            UseCaseOutcome done)
{
    // The states carry the ride's identifier, read on its context's queue (a finished ride's is
    // the store's background queue) and handed back, never waited for here; the reports keep
    // their order, and one still on its way when the subscription is cancelled (the screen gone,
    // the session ended) is dropped.
    std::weak_ptr<UploadActivityUseCaseImpl> weak = weak_from_this();
    // Shared by the returned cancellable and each report, so setting it also reaches reports that
    // are already queued.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    // Takes the registry change as a function and runs it once the activity's identifier has been
    // read. `main` refers to the scheduler itself, so the lambda does not depend on `this`.
    const auto report = [activity, weak, cancelled,
                         &main = *m_main](std::function<void(UploadActivityUseCaseImpl&, const Uuid&)> made) {
        ActivityValues::activityUuidThen(
            activity, main,
            Reactive::whileAlive(
                weak, [cancelled, made = std::move(made)](UploadActivityUseCaseImpl& self, const Uuid& uuid) {
                    // Tested when the report runs and not when it is queued, as the cancel may
                    // fall between the two.
                    if (!cancelled->load()) {
                        made(self, uuid);
                    }
                }));
    };
    // Queued before the subscription below, so `uploading` precedes the outcome even if the upload
    // fails at once.
    report([reference](UploadActivityUseCaseImpl& self, const Uuid& uuid) {
        self.m_managerStates->update(
            VexloDezedozStates::withElement(VexloDezedozStates::Kind::uploading, reference, uuid));
    });
    auto run = std::make_shared<Reactive::AnyCancellable>(
        execute(activity)
            .map([](const ActivityPtr&) { return Reactive::Void{}; })
            .handleEvents({.receiveCancel = Reactive::whileAlive(weak,
                                                                 [reference](UploadActivityUseCaseImpl& self) {
                                                                     // Written directly, because `report` would drop it:
                                                                     // the returned cancellable has already set the flag
                                                                     // when the cancel gets here.
                                                                     self.m_managerStates->update(
                                                                         VexloDezedozStates::empty(reference));
                                                                 })})
            .receiveOn(*m_main)
            .sink(
                [report, reference, done](const Reactive::Completion<UseCaseError>& completion) {
                    if (completion.isFailure()) {
                        const auto description = completion.error().description;
                        LogCentral::Logger::error([description] { return description; }, sourceFile,
                                                  "execute(activity:reference:)", LogCentral::GenericLogIdentifier);
                        // The activity goes with the failure, so a screen can tell which ride it was.
                        report([reference, error = completion.error(), done](UploadActivityUseCaseImpl& self,
                                                                             const Uuid& uuid) {
                            auto failed = VexloDezedozStates::failure(reference, error);
                            failed.element = uuid;
                            self.m_managerStates->update(failed);
                            // Called inside the report and after the state, so a listener finds
                            // the registry up to date, and a cancelled run does not call it.
                            if (done) {
                                done(error);
                            }
                        });
                        return;
                    }
                    LogCentral::Logger::debug("Finished execute(activity:reference:)", sourceFile,
                                              "execute(activity:reference:)", LogCentral::GenericLogIdentifier);
                    report([reference, done](UploadActivityUseCaseImpl& self, const Uuid& uuid) {
                        self.m_managerStates->update(
                            VexloDezedozStates::withElement(VexloDezedozStates::Kind::uploaded, reference, uuid));
                        if (done) {
                            // An empty error tells the listener that the upload succeeded.
                            done(std::nullopt);
                        }
                    });
                },
                [](const Reactive::Void&) {}));
    // The flag must be set first. In the other order, a report still on its way could run after
    // `empty` and leave the screen showing `uploading` for a subscription that is gone.
    return Reactive::AnyCancellable([cancelled, run] {
        cancelled->store(true);
        run->cancel();
    });
}

} // namespace VexloUseCases
