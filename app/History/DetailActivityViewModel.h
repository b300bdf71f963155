#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "Analytics/AnalyticsValue.h"
#include "Components/ActivityAndAnalytics.h"
#include "Components/ClassPlayer.h"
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

/// One stored activity's detail: mirrors the activity detail's entry of the state registry (the
/// broadcast every detail shares), while what it shows of its own work (its upload, its download)
/// comes from that work's own outcome, never from the shared entry another detail may have
/// written; uploads an activity that was never uploaded (and again from the upload button after a failed
/// attempt), brings in the full document and the class of an uploaded activity whose class is
/// not stored, deletes it (the deletion outlives the screen), asks for its class to be ridden
/// again through the class player the other starts use and sends the screen's analytics event.
/// The ride is followed by its identity: its record is found again in the main context whenever
/// the one held has left the store (the start-up's removal) and once a download has stored it,
/// so a ride picked after the store let it go opens from the service's document. Every figure is
/// read from the stored activity when asked for.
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
        /// Where the ride's record is found by its identity (the main queue's context); none:
        /// only the pick's record is shown.
        std::shared_ptr<VexloContainer::ObjectContext> mainContext;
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
        /// Decides the ride again (the questionnaire for an incomplete profile, the question
        /// without a connected device) and hands the class over; none: the class cannot be
        /// ridden again from here.
        std::shared_ptr<VexloComponents::ClassPlayer> player;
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
    /// A ride again the class player started: the screen closes (the class starts `playDelay`
    /// later).
    Reactive::Published<bool> closing{objectWillChange, false};
    /// This detail's own upload of the ride runs (or one it joined).
    Reactive::Published<bool> uploading{objectWillChange, false};
    /// This detail's own download of the ride's document and class runs.
    Reactive::Published<bool> loading{objectWillChange, false};
    /// The last of this detail's own uploads or downloads failed; cleared when another starts.
    Reactive::Published<bool> failed{objectWillChange, false};

    [[nodiscard]] const VexloComponents::ActivityAndAnalytics& activityAndAnalytics() const
    {
        return m_activityAndAnalytics;
    }
    /// The ride's stored record; none while the store holds none (a download may bring it).
    [[nodiscard]] const std::shared_ptr<VexloContainer::Activity>& activity() const { return m_activity; }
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
    /// This detail's own upload runs, or the workout's upload of this ride (the registry's
    /// workout entry names it) does.
    [[nodiscard]] bool isUploading() const;
    /// The upload the workout started as this ride ended failed, and the ride is still not
    /// uploaded (nor being uploaded again from here, nor failed here).
    [[nodiscard]] bool rideUploadFailed() const;
    /// This detail's own download runs.
    [[nodiscard]] bool isLoading() const { return loading.get(); }
    /// This detail's own last upload or download failed.
    [[nodiscard]] bool hasFailed() const { return failed.get(); }

    /// Uploads a never-uploaded activity, or downloads the class of an uploaded one that lacks
    /// it; then sends the screen's event.
    void onAppear();
    /// Ends the registry subscription, a running upload and a running download, and the ride
    /// again's question (a ride again already started goes on: the screen closes as it starts).
    void onDisappear();
    /// Uploads unless an upload was attempted already (then only `loadedModel` is published); an
    /// upload of the activity still running is joined, so its outcome reaches this screen.
    void uploadIfNeeded();
    /// The upload button: uploads whenever the activity has no address, so a failed attempt can
    /// be tried again (with the same activity identifier).
    void upload();
    /// Brings in the full activity document, then its class, into `context`, then finds the
    /// ride's record again.
    void fetchFull(const std::shared_ptr<VexloContainer::ObjectContext>& context);

    void confirmDelete();
    void clearAlert();
    /// The confirmation's first button: sends the deletion event and starts the deletion
    /// `deleteDelay` later; the caller dismisses the screen.
    void deleteConfirmed();
    /// The deletion itself, kept by the program (it outlives the screen); a refusal is told to the
    /// pick's `deletionRefused` (the list the rider returns to).
    void deleteActivity();
    /// The ride-again button: asks the class player for the activity's class, with the pick's
    /// analytics; a start sets `closing` (the class is handed over `playDelay` later), a class
    /// without its video starts nothing and shows nothing.
    void repeatClass();
    /// The rider's answer to the question (start without a device, go to the devices, or close
    /// it: the press then starts nothing).
    void answer(VexloComponents::ClassPlayer::Answer answer);
    /// The ride again's start, whose question and sheet the screen shows; none without one.
    [[nodiscard]] const std::shared_ptr<VexloComponents::ClassPlayer>& player() const { return m_dependencies.player; }

private:
    DetailActivityViewModel(VexloComponents::ActivityAndAnalytics activityAndAnalytics, Dependencies dependencies,
                            Dispatch::Scheduler& main);
    void observeStates();
    /// Does what the class player decided.
    void follow(VexloComponents::ClassPlayer::Decision decision);
    void startUpload();
    /// Records the start of own work: `flag` set, the last failure cleared.
    void started(Reactive::Published<bool>& flag);
    /// What the own work behind `flag` ended with.
    [[nodiscard]] VexloUseCases::UseCaseOutcome endsIn(Reactive::Published<bool> DetailActivityViewModel::*flag);
    /// The activity's identifier, as the registry's events name it.
    [[nodiscard]] std::optional<Foundation::Uuid> activityUuid() const;
    /// Finds the ride's record again when the one held has left the store or there is none.
    void findAgain();

    VexloComponents::ActivityAndAnalytics m_activityAndAnalytics;
    std::optional<VexloDomain::RideIdentity> m_ride;
    std::shared_ptr<VexloContainer::Activity> m_activity;
    Dependencies m_dependencies;
    Dispatch::Scheduler& m_main;
    std::vector<Reactive::AnyCancellable> m_subscribers;
    /// The use cases behind the subscriptions (they report only while they live).
    std::vector<std::shared_ptr<void>> m_useCases;
};

} // namespace VexloHistory
