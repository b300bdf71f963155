#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Analytics/AnalyticsValue.h"
#include "Dispatch/Scheduler.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/CancellableSet.h"
#include "Workout/ActivityInGameUseCases.h"

namespace VexloAnalytics {
class AnalyticsInstance;
class ManagerAnalyticsService;
} // namespace VexloAnalytics
namespace VexloUseCases {
class CreateLocalActivityUseCase;
class DeleteLocalActivityUseCase;
class UploadActivityUseCase;
} // namespace VexloUseCases

namespace VexloWorkout {

/// The ride's recorder's use cases over the application's: the local activity is created and
/// the finish event sent on the activity's queue; the upload and the deletion, which the use
/// cases start from the main thread, hop to `main` first and report under the workout's screen
/// reference. Their subscriptions outlive the workout: `keep` holds them (the application's
/// global subscriptions), or this object when none is given. A ride whose upload use case cannot
/// be built (the rider is not signed in) stays local, for the next start's upload of activities
/// not yet uploaded.
/// Thread contract: as `ActivityInGameUseCases`; `main` must outlive the work it is given.
class ActivityInGameUseCasesImpl final : public ActivityInGameUseCases,
                                         public std::enable_shared_from_this<ActivityInGameUseCasesImpl> {
public:
    struct Factories {
        std::shared_ptr<VexloUseCases::CreateLocalActivityUseCase> createLocalActivity;
        /// Called on the main thread; may give none.
        std::function<std::shared_ptr<VexloUseCases::UploadActivityUseCase>()> makeUploadActivity;
        /// Called on the main thread; may give none.
        std::function<std::shared_ptr<VexloUseCases::DeleteLocalActivityUseCase>()> makeDeleteLocalActivity;
        /// Keeps a subscription alive beyond the workout; empty: this object keeps it.
        std::function<void(Reactive::AnyCancellable)> keep;
        /// The analytics service, or null without analytics; it must outlive this object.
        VexloAnalytics::ManagerAnalyticsService* analytics = nullptr;
        /// Where the finish event goes; null: the program's shared analytics.
        VexloAnalytics::AnalyticsInstance* events = nullptr;
    };

    [[nodiscard]] static std::shared_ptr<ActivityInGameUseCasesImpl> make(Dispatch::Scheduler& main,
                                                                          Factories factories);

    std::shared_ptr<VexloContainer::Activity>
    createLocalActivity(const std::shared_ptr<VexloContainer::ObjectContext>& context) override;
    void sendFinishEvent(const std::shared_ptr<VexloContainer::Activity>& activity, std::int64_t inGameDurationSeconds,
                         bool isPowerTraining) override;
    void uploadActivity(const std::shared_ptr<VexloContainer::Activity>& activity) override;
    void deleteLocalActivity(const std::shared_ptr<VexloContainer::Activity>& activity) override;
    void clearTimedEvents() override;

private:
    ActivityInGameUseCasesImpl(Dispatch::Scheduler& main, Factories factories);
    /// Runs `work` on `main`, while this object lives.
    void onMain(std::function<void(ActivityInGameUseCasesImpl&)> work);
    /// Starts the use case `factory` builds for `activity` under the workout's screen reference,
    /// keeping its subscription; logs `unavailable` when there is none. On main.
    template <class Factory>
    void start(const Factory& factory, const std::shared_ptr<VexloContainer::Activity>& activity,
               const char* unavailable);
    void keep(Reactive::AnyCancellable subscription);

    Dispatch::Scheduler& m_main;
    Factories m_factories;
    Reactive::CancellableSet m_kept;
};

} // namespace VexloWorkout
