/*
 * Drives the detail screen of one ride, from the pick that opened it to its upload, download,
 * deletion or another ride of its class. Appearing looks the record up again, then starts an
 * upload or a download if the ride needs one. That work reports through its own outcome into the
 * `uploading`, `loading` and `failed` flags, while the shared registry separately feeds `state`
 * and `rideUpload`. Disappearing cancels the subscriptions held here, but a confirmed deletion is
 * kept elsewhere and goes on. Published values are written on the main thread, so the download's
 * result is moved there first.
 */
#include "History/DetailActivityViewModel.h"

#include <utility>

#include "Analytics/ActivityAnalytics.h"
#include "Analytics/ManagerAnalyticsService.h"
#include "Analytics/TrainingStressScore.h"
#include "Dispatch/Scheduler.h"
#include "Foundation/Url.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/Empty.h"
#include "Reactive/WhileAlive.h"
#include "UseCases/ActivityUseCasesContainer.h"
#include "UseCases/GetDetailMediaItem.h"
#include "UseCases/ManagerStates.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/MediaItem.h"

namespace VexloHistory {

using VexloUseCases::UseCaseError;
using VexloUseCases::VexloDezedozStates;

// Construction takes two steps because the registry subscription needs `weak_from_this()`, which
// is still empty while the constructor runs.
std::shared_ptr<DetailActivityViewModel>
DetailActivityViewModel::make(VexloComponents::ActivityAndAnalytics activityAndAnalytics, Dependencies dependencies,
                              Dispatch::Scheduler& main)
{
    // The constructor is private, so `std::make_shared` could not call it.
    std::shared_ptr<DetailActivityViewModel> model(
        new DetailActivityViewModel(std::move(activityAndAnalytics), std::move(dependencies), main));
    model->observeStates();
    return model;
}

DetailActivityViewModel::DetailActivityViewModel(VexloComponents::ActivityAndAnalytics activityAndAnalytics,
                                                 Dependencies dependencies, Dispatch::Scheduler& main)
    : m_activityAndAnalytics(std::move(activityAndAnalytics)), m_dependencies(std::move(dependencies)), m_main(main)
{
    // Read from the member, since the parameter of the same name was moved from above. The
    // identity outlasts the record and is what later lookups, downloads and deletions go by.
    m_ride = m_activityAndAnalytics.identity();
    m_activity = m_activityAndAnalytics.selected;
    findAgain();
}

// Run before the record is relied on after a pause: at construction, on appearing, after a
// download and before a deletion. Without an identity or a main context the held record stays as
// it is.
void DetailActivityViewModel::findAgain()
{
    // A record still in its context is the ride's own (the context keeps it up to date); one
    // whose record has left the store names nothing any more.
    if ((m_activity && m_activity->managedObjectContext()) || !m_ride || !m_dependencies.mainContext) {
        return;
    }
    // The result replaces the held record even when nothing is found, so `activity()` turns null
    // and callers must check it after this call.
    m_activity = m_ride->find(*m_dependencies.mainContext);
}

DetailActivityViewModel::~DetailActivityViewModel()
{
    LogCentral::Logger::debug("Deinit DetailActivityViewModel", __FILE__, __func__, LogCentral::GenericLogIdentifier);
}

void DetailActivityViewModel::observeStates()
{
    if (!m_dependencies.managerStates) {
        return;
    }
    // The callback holds the model weakly, so the subscription stored in the model does not keep
    // it alive in a cycle.
    m_subscribers.push_back(
        m_dependencies.managerStates->states.publisher().receiveOn(m_main).sink(Reactive::whileAlive(
            weak_from_this(), [](DetailActivityViewModel& self, const std::vector<VexloDezedozStates>& states) {
                // Both start as empty, so an entry that has left the registry resets its published
                // value instead of leaving the last event standing.
                auto own = VexloDezedozStates::empty(screen);
                auto ride = VexloDezedozStates::empty(rideScreen);
                for (const auto& event : states) {
                    if (event.id == screen) {
                        own = event;
                    } else if (event.id == rideScreen) {
                        ride = event;
                    }
                }
                self.rideUpload = ride;
                self.state = own;
            })));
}

std::shared_ptr<VexloContainer::MediaItem> DetailActivityViewModel::mediaItem() const
{
    return activity() ? activity()->mediaItem() : nullptr;
}

VexloContainer::ClassMode DetailActivityViewModel::classMode() const
{
    // Without a record the mode text is empty, which counts as a power class.
    return VexloContainer::getClassMode(activity() ? activity()->classMode() : std::string());
}

float DetailActivityViewModel::tss() const
{
    // Worked out over all the samples on each call; nothing is cached.
    return activity() ? VexloAnalytics::trainingStressScore(activity()->samples(), activity()->intensityFactor())
                      : 0.0F;
}

ActivitySummary DetailActivityViewModel::summary(const Foundation::Locale& locale,
                                                 const Foundation::TimeZone& timeZone) const
{
    if (!activity()) {
        // Default figures give zeros in the tiles and an empty duration, so the screen has a full
        // layout before a download brings the ride.
        return ActivitySummary::make({}, locale, timeZone);
    }
    auto figures = ActivityFigures::of(*activity());
    if (const auto item = mediaItem()) {
        // The stored class's title wins over the class name kept in the activity.
        figures.title = item->title();
    }
    return ActivitySummary::make(figures, locale, timeZone);
}

bool DetailActivityViewModel::isNotUploaded() const
{
    // Also false when there is no record, so false alone does not mean the ride was uploaded.
    return activity() && !activity()->activityUrl();
}

std::optional<Foundation::Uuid> DetailActivityViewModel::activityUuid() const
{
    // The identity stands in only when there is no record at all; a record without an identifier
    // gives none.
    const auto uuid = activity() ? activity()->activityUuid() : (m_ride ? m_ride->activityUuid : std::nullopt);
    return uuid.transform([](const auto& value) { return Foundation::Uuid(value.bytes()); });
}

bool DetailActivityViewModel::isUploading() const
{
    // The workout's upload counts only when its registry entry names this ride, so another ride's
    // upload does not block this screen.
    return uploading.get() || (activity() && rideUpload.get().isUploading(rideScreen, activityUuid()));
}

bool DetailActivityViewModel::rideUploadFailed() const
{
    const auto& ride = rideUpload.get();
    // The check that `ride.element` is set matters: two empty optionals compare equal, so a
    // failure naming no ride would otherwise match a ride without an identifier. This detail's own
    // upload or failure takes precedence over the workout's.
    return activity() && isNotUploaded() && ride.kind == VexloDezedozStates::Kind::failure && ride.element &&
           ride.element == activityUuid() && !uploading.get() && !failed.get();
}

void DetailActivityViewModel::started(Reactive::Published<bool>& flag)
{
    if (failed.get()) {
        failed = false;
    }
    if (!flag.get()) {
        flag = true;
    }
}

// The member pointer lets uploads and downloads share one ending: the flag is cleared, and an
// error sets `failed`. Success leaves `failed` alone, because `started` cleared it already. The
// model is held weakly, so an outcome arriving after it has gone does nothing.
VexloUseCases::UseCaseOutcome DetailActivityViewModel::endsIn(Reactive::Published<bool> DetailActivityViewModel::*flag)
{
    return Reactive::whileAlive(weak_from_this(),
                                [flag](DetailActivityViewModel& self, const std::optional<UseCaseError>& error) {
                                    if ((self.*flag).get()) {
                                        self.*flag = false;
                                    }
                                    if (error && !self.failed.get()) {
                                        self.failed = true;
                                    }
                                });
}

void DetailActivityViewModel::onAppear()
{
    findAgain();
    if (!activity()) {
        // The store let the ride go: its document comes from the service.
        if (m_ride && m_ride->activityUrl) {
            fetchFull(m_dependencies.backgroundContext);
        }
        return;
    }
    // A ride without an address goes to the upload path, one with an address but no class is
    // downloaded, and one with both needs no work.
    if (!activity()->activityUrl()) {
        uploadIfNeeded();
    } else if (!mediaItem()) {
        fetchFull(m_dependencies.backgroundContext);
    }
    if (m_dependencies.managerAnalyticsService) {
        // The activity's own values win over the pick's on a shared key.
        auto properties =
            VexloAnalytics::ActivityAnalytics(activity()).properties().value_or(VexloAnalytics::AnalyticsProperties{});
        for (const auto& [key, value] : m_activityAndAnalytics.analytics) {
            properties.try_emplace(key, value);
        }
        m_dependencies.managerAnalyticsService->showActivityDetails(properties);
    }
}

void DetailActivityViewModel::onDisappear()
{
    // This ends the registry subscription as well as the running work, since all of them sit in
    // the same list.
    for (auto& subscription : m_subscribers) {
        subscription.cancel();
    }
    // Cancelled work tells no outcome: none runs for this screen any more.
    if (uploading.get()) {
        uploading = false;
    }
    if (loading.get()) {
        loading = false;
    }
    // A ride again still waiting for the rider's answer starts nothing once the screen has gone.
    if (m_dependencies.player) {
        m_dependencies.player->leave();
    }
}

void DetailActivityViewModel::uploadIfNeeded()
{
    if (!activity()) {
        return;
    }
    // An upload another screen started for this ride is joined: its outcome is shown here. The
    // workout's own upload of it is followed already, and told in the ride's words.
    const auto* states = m_dependencies.managerStates;
    // The registry's workout entry is compared by identifier, since it may be about another ride.
    const auto ride = states ? states->state(rideScreen) : std::nullopt;
    const bool followed =
        ride && ride->kind == VexloDezedozStates::Kind::uploading && ride->element && ride->element == activityUuid();
    // Joining means calling the upload use case although an attempt is on record, so that its
    // outcome reaches this screen's flags. An upload followed through `rideUpload` is not joined,
    // or it would be reported twice.
    const bool join = states && !followed && states->uploadsInFlight.isInFlight(activity());
    // An earlier attempt, even a failed one, stops the automatic upload here; trying again is left
    // to the button, through `upload`.
    if (activity()->uploadTime1970() && !join) {
        state = VexloDezedozStates::loadedModel(screen, activity());
        return;
    }
    startUpload();
}

void DetailActivityViewModel::upload()
{
    // The recorded attempt time is not looked at, which is what makes a retry possible. The second
    // check stops a repeated press from starting a parallel upload.
    if (isNotUploaded() && !isUploading()) {
        startUpload();
    }
}

void DetailActivityViewModel::startUpload()
{
    if (!m_dependencies.useCases) {
        return;
    }
    if (const auto useCase = m_dependencies.useCases->getUploadActivityUseCase()) {
        // The use case reports its outcome only while it lives.
        m_useCases.push_back(useCase);
        // Set before `execute`, so that an outcome reported during the call is not overwritten by
        // a late true that nothing would clear.
        started(uploading);
        m_subscribers.push_back(useCase->execute(activity(), screen, endsIn(&DetailActivityViewModel::uploading)));
    }
}

void DetailActivityViewModel::fetchFull(const std::shared_ptr<VexloContainer::ObjectContext>& context)
{
    // The record's own address is used when there is a record; otherwise the identity's, which is
    // how a ride gone from the store can be fetched.
    const auto url = activity() ? activity()->activityUrl() : (m_ride ? m_ride->activityUrl : std::nullopt);
    if (!m_dependencies.useCases || !m_dependencies.getDetailMediaItem || !url || !context) {
        return;
    }
    const auto parsed = Foundation::Url::parse(*url);
    const auto getActivity = parsed ? m_dependencies.useCases->getGetActivityUseCase(*parsed) : nullptr;
    const auto getClass = m_dependencies.getDetailMediaItem();
    // Everything the chain needs is checked before `loading` is set, so a download that cannot
    // start leaves no flag behind.
    if (!getActivity || !getClass) {
        return;
    }
    m_useCases.push_back(getActivity);
    m_useCases.push_back(getClass);
    using MediaItems = Reactive::AnyPublisher<std::shared_ptr<VexloContainer::MediaItem>, UseCaseError>;
    // The stages run one after the other: the activity document is fetched into the context, then
    // its class is requested from the address found in it. The result then moves to the main
    // scheduler, where the flags are written.
    auto chain = getActivity->executePublisher(context, screen)
                     .flatMap([getClass](const std::shared_ptr<VexloContainer::Activity>& stored) -> MediaItems {
                         // On the context's queue: an activity without a class ends the chain.
                         const auto item = stored ? stored->mediaItem() : nullptr;
                         if (!item) {
                             return Reactive::Empty<std::shared_ptr<VexloContainer::MediaItem>, UseCaseError>();
                         }
                         const auto classUrl = Foundation::Url::parse(item->jsonUrl());
                         if (!classUrl) {
                             // An address that cannot be parsed ends the chain without an error,
                             // so `loading` clears and `failed` stays false.
                             return Reactive::Empty<std::shared_ptr<VexloContainer::MediaItem>, UseCaseError>();
                         }
                         return getClass->publisher(*classUrl, screen);
                     })
                     .receiveOn(m_main);
    auto* states = m_dependencies.managerStates;
    started(loading);
    // The chain keeps the model until it ends.
    m_subscribers.push_back(chain.sink(
        [self = shared_from_this(), states,
         ended = endsIn(&DetailActivityViewModel::loading)](const Reactive::Completion<UseCaseError>& completion) {
            // The flags are settled first, so this screen's own outcome stands before the shared
            // registry hears of a failure.
            ended(completion.isFailure() ? std::optional(completion.error()) : std::nullopt);
            if (completion.isFailure()) {
                if (states) {
                    states->update(VexloDezedozStates::failure(screen, completion.error()));
                }
                LogCentral::Logger::error(completion.error().description, __FILE__, "fetchFull(context:)",
                                          LogCentral::GenericLogIdentifier);
            } else {
                LogCentral::Logger::debug("Finished", __FILE__, "fetchFull(context:)",
                                          LogCentral::GenericLogIdentifier);
                // The document and its class are stored now: the screen reads the ride again,
                // from the stored copy when the record it held had gone.
                self->findAgain();
                // The record is a plain member, not a published one, so replacing it announces
                // nothing by itself; without this the screen would not know to read again.
                self->objectWillChange.send(Reactive::Void{});
            }
        },
        [](const std::shared_ptr<VexloContainer::MediaItem>&) {}));
}

void DetailActivityViewModel::confirmDelete()
{
    // A ride being uploaded, from here or by the workout, cannot be put up for deletion.
    if (!isUploading()) {
        alertShown = true;
    }
}

void DetailActivityViewModel::clearAlert()
{
    if (alertShown.get()) {
        alertShown = false;
    }
}

void DetailActivityViewModel::deleteConfirmed()
{
    clearAlert();
    // Looked up again so the analytics event describes a record still in its context; with no
    // record the event is skipped, but the deletion is still scheduled.
    findAgain();
    if (m_dependencies.sendDeleteEvent && activity()) {
        m_dependencies.sendDeleteEvent(activity());
    }
    // The strong capture keeps the model alive through the delay, when the screen may already have
    // released it. The scheduled call is not in `m_subscribers`, so disappearing does not cancel
    // it.
    m_main.schedule(deleteDelay, [self = shared_from_this()] { self->deleteActivity(); });
}

// Works from the ride's identity and not its record, so a ride whose record has left the store can
// still be deleted.
void DetailActivityViewModel::deleteActivity()
{
    if (!m_dependencies.useCases || !m_dependencies.deletedActivities || !m_ride) {
        return;
    }
    const auto useCase = m_dependencies.useCases->getDeleteActivityUseCase();
    if (!useCase) {
        return;
    }
    // The screen has gone: a refusal is told in the list the rider is back on.
    auto refused = m_activityAndAnalytics.deletionRefused;
    // Kept out of `m_subscribers`, whose entries are cancelled on disappearing.
    auto subscription = std::make_shared<Reactive::AnyCancellable>(
        useCase->execute(*m_ride, screen, *m_dependencies.deletedActivities,
                         [refused = std::move(refused)](const std::optional<UseCaseError>& error) {
                             if (error && refused) {
                                 refused();
                             }
                         }));
    if (m_dependencies.keepForever) {
        // The use case reports its outcome only while it lives: it is kept with its subscription.
        m_dependencies.keepForever(Reactive::AnyCancellable([useCase, subscription] { subscription->cancel(); }));
    }
}

void DetailActivityViewModel::repeatClass()
{
    const auto item = mediaItem();
    if (!item || !m_dependencies.player) {
        return;
    }
    // The player may start at once or ask the rider first. Either way its decision goes through
    // `follow`, and a later reply arrives through `answer`.
    follow(m_dependencies.player->play({item, m_activityAndAnalytics.analytics}, playDelay));
}

void DetailActivityViewModel::answer(VexloComponents::ClassPlayer::Answer answer)
{
    if (m_dependencies.player) {
        follow(m_dependencies.player->answer(answer));
    }
}

void DetailActivityViewModel::follow(VexloComponents::ClassPlayer::Decision decision)
{
    // The question and the sheets are the player's. A class without its video: the screen stays
    // open and shows nothing.
    if (decision == VexloComponents::ClassPlayer::Decision::start) {
        closing = true;
    }
}

} // namespace VexloHistory
