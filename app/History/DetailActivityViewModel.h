#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "Analytics/AnalyticsValue.h"
#include "Components/ActivityAndAnalytics.h"
#include "Components/ClassStartGate.h"
#include "Components/GatedStart.h"
#include "History/ActivitySummary.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "UseCases/VexloDezedozStates.h"
#include "VexloContainer/ClassMode.h"
#include "VexloContainer/Date.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloAnalytics {
class ManagerAnalyticsService;
}
namespace VexloContainer {
class Activity;
class MediaItem;
class ObjectContext;
} // namespace VexloContainer
namespace VexloUseCases {
class ActivityUseCasesContainer;
class GetDetailMediaItem;
class ManagerStates;
} // namespace VexloUseCases

namespace VexloHistory {

/// One stored activity's detail: follows the activity detail's entry of the state registry,
/// uploads an activity that was never uploaded (and again from the upload button after a failed
/// attempt), brings in the full document and the class of an uploaded activity whose class is
/// not stored, deletes it (the deletion outlives the screen), asks for its class to be ridden
/// again through the start gate the other starts use and sends the screen's analytics event.
/// Every figure is read from the stored activity when asked for.
/// Thread contract: main thread; hold it by shared_ptr (the delayed delete and ride keep it).
class DetailActivityViewModel final : public std::enable_shared_from_this<DetailActivityViewModel> {
public:
    static constexpr auto screen = VexloUseCases::RegisterReferences::detailActivity;
    /// The workout's entry: the upload of a ride as it ended, which goes on under its summary.
    static constexpr auto rideScreen = VexloUseCases::RegisterReferences::inGame;
    /// After the screen is dismissed: the deletion starts 0.3 s later, the class 1 s later.
    static constexpr std::chrono::milliseconds deleteDelay{300};
    static constexpr std::chrono::milliseconds playDelay{1000};

    struct Dependencies {
        /// Not owned; outlives the view model and every deletion it starts.
        VexloUseCases::ManagerStates* managerStates = nullptr;
        /// The rider's activity use cases; none: nothing is uploaded, downloaded or deleted.
        std::shared_ptr<VexloUseCases::ActivityUseCasesContainer> useCases;
        /// A new class-document use case; none (or empty): the class is not downloaded.
        std::function<std::shared_ptr<VexloUseCases::GetDetailMediaItem>()> getDetailMediaItem;
        /// Where a downloaded activity is written.
        std::shared_ptr<VexloContainer::ObjectContext> backgroundContext;
        /// Not owned; outlives the view model. None: no screen event.
        VexloAnalytics::ManagerAnalyticsService* managerAnalyticsService = nullptr;
        /// The program's list of start times deleted in this run; outlives every deletion.
        std::vector<VexloContainer::Date>* deletedActivities = nullptr;
        /// Keeps a deletion's subscription after the screen has gone (the program-wide set).
        std::function<void(Reactive::AnyCancellable)> keepForever;
        /// Sends the deletion's analytics event for the activity.
        std::function<void(const std::shared_ptr<VexloContainer::Activity>&)> sendDeleteEvent;
        /// The start gate of the ride again (the questionnaire for an incomplete profile, the
        /// question without a connected device), which also hands the class over; none: the
        /// class cannot be ridden again from here.
        std::shared_ptr<VexloComponents::ClassStartGate> gate;
    };

    /// Starts following the registry; the first state arrives on the next turn of `main`.
    [[nodiscard]] static std::shared_ptr<DetailActivityViewModel>
    make(VexloComponents::ActivityAndAnalytics activityAndAnalytics, Dependencies dependencies,
         Dispatch::Scheduler& main);
    ~DetailActivityViewModel();
    DetailActivityViewModel(const DetailActivityViewModel&) = delete;
    DetailActivityViewModel& operator=(const DetailActivityViewModel&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    /// The registry's latest event for the activity detail (empty when it holds none).
    Reactive::Published<VexloUseCases::VexloDezedozStates> state{objectWillChange,
                                                                 VexloUseCases::VexloDezedozStates::empty(screen)};
    /// The registry's latest event for the workout (empty when it holds none).
    Reactive::Published<VexloUseCases::VexloDezedozStates> rideUpload{
        objectWillChange, VexloUseCases::VexloDezedozStates::empty(rideScreen)};
    /// The removal confirmation is shown.
    Reactive::Published<bool> alertShown{objectWillChange, false};
    /// A ride again the gate let through: the screen closes (the class starts `playDelay` later).
    Reactive::Published<bool> closing{objectWillChange, false};

    [[nodiscard]] const VexloComponents::ActivityAndAnalytics& activityAndAnalytics() const
    {
        return m_activityAndAnalytics;
    }
    [[nodiscard]] const std::shared_ptr<VexloContainer::Activity>& activity() const
    {
        return m_activityAndAnalytics.selected;
    }
    /// The start gate of the ride again; none without one.
    [[nodiscard]] const std::shared_ptr<VexloComponents::ClassStartGate>& gate() const { return m_start.gate(); }
    /// The class ridden; none while it is not stored.
    [[nodiscard]] std::shared_ptr<VexloContainer::MediaItem> mediaItem() const;
    [[nodiscard]] VexloContainer::ClassMode classMode() const;
    /// The training stress score of the samples for the stored intensity factor.
    [[nodiscard]] float tss() const;
    /// Every text of the header and the three sections, read from the stored activity now.
    [[nodiscard]] ActivitySummary summary(const Foundation::Locale& locale = Foundation::Locale::current(),
                                          const Foundation::TimeZone& timeZone = Foundation::TimeZone::current()) const;
    /// The activity has no address on the training service.
    [[nodiscard]] bool isNotUploaded() const;
    /// The registry's event, the detail's or the workout's, is the upload of this activity (by
    /// its current identifier).
    [[nodiscard]] bool isUploading() const;
    /// The upload the workout started as this ride ended failed, and the ride is still not
    /// uploaded (nor being uploaded again from here).
    [[nodiscard]] bool rideUploadFailed() const;
    /// The registry's event is a download for the activity detail.
    [[nodiscard]] bool isLoading() const;
    /// The registry's event is a failure for the activity detail.
    [[nodiscard]] bool hasFailed() const;

    /// Uploads a never-uploaded activity, or downloads the class of an uploaded one that lacks
    /// it; then sends the screen's event.
    void onAppear();
    /// Ends the registry subscription, a running upload and a running download, the gate's
    /// question and a ride again still waiting for the gate's yes.
    void onDisappear();
    /// Uploads unless an upload was attempted already (then only `loadedModel` is published); an
    /// upload of the activity still running is joined, so its outcome reaches this screen.
    void uploadIfNeeded();
    /// The upload button: uploads whenever the activity has no address, so a failed attempt can
    /// be tried again (with the same activity identifier).
    void upload();
    /// Brings in the full activity document, then its class, into `context`.
    void fetchFull(const std::shared_ptr<VexloContainer::ObjectContext>& context);

    void confirmDelete();
    void clearAlert();
    /// The confirmation's first button: sends the deletion event and starts the deletion
    /// `deleteDelay` later; the caller dismisses the screen.
    void deleteConfirmed();
    /// The deletion itself, kept by the program (it outlives the screen).
    void deleteActivity();
    /// The ride-again button: asks the gate; its yes (at once, or from the question's "start
    /// anyway") runs `startRepeatedClass`, and a started class sets `closing`.
    void repeatClass();
    /// The gate's question: start without a device, go to the devices, or close it (the press
    /// then starts nothing).
    void startWithoutDevice();
    void goToDevices();
    void dismissQuestion();
    /// The gate's yes: false when the class or its video is missing (nothing happens); else the
    /// class is requested (`playClassAgain`) and the caller dismisses the screen.
    bool startRepeatedClass();
    /// Requests the activity's class from the gate, with the pick's analytics, for `playDelay`
    /// from now (the request outlives the screen); nothing without a class or a gate.
    void playClassAgain();

private:
    DetailActivityViewModel(VexloComponents::ActivityAndAnalytics activityAndAnalytics, Dependencies dependencies,
                            Dispatch::Scheduler& main);
    void observeStates();
    void startUpload();
    /// The activity's identifier, as the registry's events name it.
    [[nodiscard]] std::optional<Foundation::Uuid> activityUuid() const;

    VexloComponents::ActivityAndAnalytics m_activityAndAnalytics;
    Dependencies m_dependencies;
    Dispatch::Scheduler& m_main;
    std::vector<Reactive::AnyCancellable> m_subscribers;
    /// The use cases behind the subscriptions (they report only while they live).
    std::vector<std::shared_ptr<void>> m_useCases;
    /// The ride again's press through the gate.
    VexloComponents::GatedStart m_start;
};

} // namespace VexloHistory
