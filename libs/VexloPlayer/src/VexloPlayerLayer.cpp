/*
 * Plays one address through a platform item, player and drawing layer, and turns their separate
 * publishers and notifications into a few subjects for status, route, buffer and stream figures.
 * make() builds the objects and then starts the observations. Subscriptions to the item and to the
 * player are kept in two sets, so replaceMedia() can renew the first and leave the second running.
 * The access log has a registration of its own, with its own way to end. The observation callbacks
 * hold the layer weakly, so a subscription doesn't keep it alive.
 */
#include "VexloPlayer/VexloPlayerLayer.h"

#include <string>
#include <utility>

#include "DebugLine.h"
#include "MediaItem.h"

namespace VexloPlayer {

namespace {

using Kind = VexloPlayerStatus::Kind;

/// Passes reports once the first true one came (the false ones before it are the initial state).
template <class Handler>
auto afterFirstTrue(Handler handler)
{
    // The flag lives in the closure, so each wrapped handler waits for its own first true. The
    // reports false, false, true, false reach the handler as true, false.
    return [passing = false, handler = std::move(handler)](const bool& value) mutable {
        passing = passing || value;
        if (passing) {
            handler(value);
        }
    };
}

} // namespace

std::shared_ptr<VexloPlayerLayer> VexloPlayerLayer::make(std::shared_ptr<MediaPlatform> platform,
                                                         const std::string& url, std::optional<std::string> name)
{
    std::shared_ptr<VexloPlayerLayer> layer(new VexloPlayerLayer(std::move(platform), url, std::move(name)));
    // This can't move into the constructor: weak_from_this() gives an empty pointer until the
    // shared_ptr above owns the object, and the callbacks would then do nothing.
    layer->startObservations();
    return layer;
}

VexloPlayerLayer::VexloPlayerLayer(std::shared_ptr<MediaPlatform> platform, const std::string& url,
                                   std::optional<std::string> name)
    : m_platform(std::move(platform))
{
    // The gravity is only stored here: the drawing layer keeps its own until it is next assigned.
    m_videoGravity = VideoGravity::resizeAspectFill;
    m_playerItem = std::make_shared<MediaItem>(*m_platform, url, std::move(name));
    // The player is made from the item and the drawing layer from the player, which fixes the
    // order of these steps.
    m_player = m_platform->makePlayer(m_playerItem->item);
    m_playerItem->item->setCanUseNetworkResourcesForLiveStreamingWhilePaused(true);
    m_playerLayer = m_platform->makeDrawingLayer(m_player);
    m_player->setAutomaticallyWaitsToMinimizeStalling(true);
}

VexloPlayerLayer::~VexloPlayerLayer()
{
    detail::debugLineRaw("DEINIT PLAYER");
}

void VexloPlayerLayer::startObservations()
{
    std::weak_ptr<VexloPlayerLayer> weakSelf = weak_from_this();
    auto player = m_player;

    startItemObservations();

    // The player's clock: playing only counts at the normal rate.
    m_subscribers.insert(player->timeControlStatusPublisher().sink([weakSelf](const TimeControlStatus& status) {
        auto self = weakSelf.lock();
        if (!self) {
            return;
        }
        switch (status) {
        case TimeControlStatus::paused:
            detail::debugLine("timeControlStatusPublisher Paused");
            self->m_vexloPlayerStatusSubject.send(VexloPlayerStatus::of(Kind::paused));
            self->setIsPlaying(false);
            return;
        // Waiting for data is reported just like a pause, so a listener to the status can't tell
        // the two apart.
        case TimeControlStatus::waitingToPlayAtSpecifiedRate:
            detail::debugLine("timeControlStatusPublisher waitingToPlayAtSpecifiedRate");
            self->m_vexloPlayerStatusSubject.send(VexloPlayerStatus::of(Kind::paused));
            self->setIsPlaying(false);
            return;
        case TimeControlStatus::playing: {
            const double rate = self->m_player ? self->m_player->rate() : 0.0;
            detail::debugLine("timeControlStatusPublisher Player Rate: ", detail::shortestDecimal(rate));
            // At another rate, such as 0.5 or 2.0, nothing is sent and the playing flag keeps its
            // earlier value.
            if (rate == 1.0) {
                self->m_vexloPlayerStatusSubject.send(VexloPlayerStatus::of(Kind::playing));
                self->setIsPlaying(true);
            }
            return;
        }
        }
        // Each case above returns, so this is reached only by a value outside the listed ones.
        self->m_vexloPlayerStatusSubject.send(VexloPlayerStatus::of(Kind::unknown));
    }));

    m_subscribers.insert(player->errorPublisher().sink([weakSelf](const std::optional<PlatformError>& error) {
        auto self = weakSelf.lock();
        // The publisher carries an optional, and an empty one means there is no error to report.
        if (self && error) {
            self->m_vexloPlayerStatusSubject.send(VexloPlayerStatus::error(*error));
        }
    }));

    m_subscribers.insert(player->allowsExternalPlaybackPublisher().sink([weakSelf](const bool& allows) {
        if (auto self = weakSelf.lock()) {
            self->m_vexloPlayingOnSubject.send(allows ? VexloPlayingOn::onAirPlay : VexloPlayingOn::onMobile);
        }
    }));

    registerAccessLog();
}

void VexloPlayerLayer::startItemObservations()
{
    std::weak_ptr<VexloPlayerLayer> weakSelf = weak_from_this();
    auto item = m_playerItem->item;
    auto& center = m_platform->notificationCenter();

    // Passing the item limits this to its own end, so another player that finishes doesn't report
    // completion here.
    m_itemSubscribers.insert(center.publisher(MediaNotification::didPlayToEndTime, item)
                                 .sink([weakSelf](const std::shared_ptr<PlayerItem>&) {
                                     auto self = weakSelf.lock();
                                     if (!self) {
                                         return;
                                     }
                                     detail::debugLine("didPlayToEndPublisher");
                                     self->m_vexloPlayerStatusSubject.send(VexloPlayerStatus::of(Kind::completed));
                                     // The end of the item also ends the access log registration;
                                     // replaceMedia() registers it again for the next address.
                                     self->removeNotification();
                                 }));

    m_itemSubscribers.insert(item->errorPublisher().sink([weakSelf](const std::optional<PlatformError>& error) {
        auto self = weakSelf.lock();
        if (self && error) {
            self->m_vexloPlayerStatusSubject.send(VexloPlayerStatus::error(*error));
        }
    }));

    m_itemSubscribers.insert(item->isPlaybackBufferFullPublisher().sink(afterFirstTrue([weakSelf](bool) {
        if (auto self = weakSelf.lock()) {
            self->m_vexloPlayerStatusSubject.send(VexloPlayerStatus::of(Kind::playbackBufferFull));
        }
    })));

    m_itemSubscribers.insert(item->isPlaybackBufferEmptyPublisher().sink(afterFirstTrue([weakSelf](bool) {
        auto self = weakSelf.lock();
        if (!self) {
            return;
        }
        // An empty buffer while paused is the wait of a seek, not a stall.
        const bool paused = !self->m_player || self->m_player->rate() == 0.0;
        self->m_vexloPlayerStatusSubject.send(
            VexloPlayerStatus::of(paused ? Kind::seeking : Kind::playbackBufferEmpty));
    })));

    m_itemSubscribers.insert(item->statusPublisher().sink([weakSelf](const PlayerItemStatus&) {
        auto self = weakSelf.lock();
        if (!self) {
            return;
        }
        // The published value is not used: the report is worked out from the item the player holds
        // at delivery. This is why replaceMedia() hands the new item to the player before it
        // subscribes.
        const auto current = self->m_player ? self->m_player->currentItem() : nullptr;
        if (!current) {
            self->m_vexloPlayerStatusSubject.send(VexloPlayerStatus::of(Kind::seeking));
            return;
        }
        const double rate = self->m_player->rate();
        detail::debugLine("Status: " + std::to_string(static_cast<int>(current->status())) + " - rate " +
                          detail::shortestDecimal(rate));
        const bool readyWhilePaused = current->status() == PlayerItemStatus::readyToPlay && rate == 0.0;
        self->m_vexloPlayerStatusSubject.send(VexloPlayerStatus::of(readyWhilePaused ? Kind::playing : Kind::seeking));
    }));

    m_itemSubscribers.insert(item->isPlaybackLikelyToKeepUpPublisher().sink(afterFirstTrue([weakSelf](bool) {
        if (auto self = weakSelf.lock()) {
            self->m_vexloPlayerStatusSubject.send(VexloPlayerStatus::of(Kind::playbackLikelyToKeepUp));
        }
    })));

    // The callback is stored in a subscription to this same item, so it holds the item weakly to
    // avoid keeping it alive.
    std::weak_ptr<PlayerItem> weakItem = item;
    m_itemSubscribers.insert(
        item->loadedTimeRangesPublisher().sink([weakSelf, weakItem](const std::vector<MediaTimeRange>&) {
            auto self = weakSelf.lock();
            auto observed = weakItem.lock();
            if (!self || !observed) {
                return;
            }
            const auto ranges = observed->loadedTimeRanges();
            // Sending an empty optional keeps "nothing loaded" apart from a loaded end at 0
            // seconds.
            if (ranges.empty()) {
                self->m_bufferLoadedSubject.send(std::nullopt);
                return;
            }
            // The value is the end of the first range, not the amount loaded: a start of 10 s and
            // a duration of 5 s give 15. Further ranges are not counted.
            self->m_bufferLoadedSubject.send(ranges.front().start.seconds() + ranges.front().duration.seconds());
        }));
}

void VexloPlayerLayer::registerAccessLog()
{
    std::weak_ptr<VexloPlayerLayer> weakSelf = weak_from_this();
    // Assigning replaces the registration held before, so this may be called again after each
    // change of item. No item is passed as a filter; the handler reads the log of the item that
    // comes with the notification.
    m_accessLogRegistration = m_platform->notificationCenter()
                                  .publisher(MediaNotification::newAccessLogEntry)
                                  .sink([weakSelf](const std::shared_ptr<PlayerItem>& item) {
                                      if (auto self = weakSelf.lock()) {
                                          self->handleAccessLog(item);
                                      }
                                  });
}

void VexloPlayerLayer::handleAccessLog(const std::shared_ptr<PlayerItem>& item)
{
    // With no item, or with no entry in its log, nothing is sent and listeners keep the figures
    // they last received.
    if (!item) {
        return;
    }
    const auto& log = item->accessLog();
    if (!log || log->empty()) {
        return;
    }
    // The last entry is the latest one. It is copied, so the five reports below describe the same
    // entry even if a listener causes the log to change in between.
    const AccessLogEvent event = log->back();
    m_indicatedBitRateSubject.send(event.indicatedBitrate);
    m_averageVideoBitrateSubject.send(event.averageVideoBitrate);
    m_averageAudioBitrateSubject.send(event.averageAudioBitrate);
    m_playerURISubject.send(event.URI);
    m_numberOfDroppedVideoFramesSubject.send(event.numberOfDroppedVideoFrames);
}

void VexloPlayerLayer::setVideoGravity(VideoGravity gravity)
{
    m_playerLayer->setVideoGravity(gravity);
    m_videoGravity = gravity;
}

double VexloPlayerLayer::currentTime() const
{
    return m_player ? m_player->currentTime().seconds() : 0.0;
}

// Asks the item held here rather than the player, so after replaceMedia() the answer is about the
// new address even when there is no player.
double VexloPlayerLayer::durationMedia() const
{
    return m_playerItem->item->duration().seconds();
}

// The publisher belongs to the present item. A caller that subscribed before replaceMedia() has to
// ask again to follow the new one.
Reactive::AnyPublisher<PlayerItemStatus, Reactive::Never> VexloPlayerLayer::statusItem() const
{
    return m_playerItem->item->statusPublisher();
}

Reactive::AnyPublisher<bool, Reactive::Never> VexloPlayerLayer::isReadyForDisplayObservable() const
{
    return m_playerLayer->isReadyForDisplayPublisher();
}

void VexloPlayerLayer::seekTime(double seconds)
{
    // A seek leaves the external-playback choice alone: the workout turns it off once and it stays off.
    m_vexloPlayerStatusSubject.send(VexloPlayerStatus::of(Kind::seeking));
    // Without a player both reports are still sent, so a listener that waits for `sought` after
    // `seeking` isn't left waiting.
    if (!m_player) {
        m_vexloPlayerStatusSubject.send(VexloPlayerStatus::of(Kind::sought));
        return;
    }
    // The completion holds the subject, not the layer: `sought` is reported exactly once even
    // when the layer goes away first, and no cycle keeps the layer alive.
    m_player->seek(MediaTime::makeWithSeconds(seconds, 6000),
                   [subject = m_vexloPlayerStatusSubject](bool) { subject.send(VexloPlayerStatus::of(Kind::sought)); });
}

void VexloPlayerLayer::setSeekTime(double seconds)
{
    // The seek starts before m_seekTime changes, so a listener that reads it during the `seeking`
    // report still sees the previous value.
    seekTime(seconds);
    m_seekTime = seconds;
}

void VexloPlayerLayer::play()
{
    if (m_player) {
        m_player->play();
    }
}

void VexloPlayerLayer::pause()
{
    if (m_player) {
        m_player->pause();
    }
}

void VexloPlayerLayer::setFrame(Rect frame)
{
    m_playerLayer->setFrame(frame);
}

// Ends the access log registration only. The item and player subscriptions go on until
// cancelObservations().
void VexloPlayerLayer::removeNotification()
{
    m_accessLogRegistration.cancel();
}

// Only the pointer changes: subscriptions made by startObservations() stay with the player they
// were made on. Null is accepted, and play(), pause() and seekTime() then leave playback
// untouched.
void VexloPlayerLayer::setPlayer(std::shared_ptr<Player> player)
{
    m_player = std::move(player);
}

// setFrame(), setVideoGravity() and isReadyForDisplayObservable() use this pointer unchecked, so
// it must not be null when they are called.
void VexloPlayerLayer::setPlayerLayer(std::shared_ptr<PlayerDrawingLayer> layer)
{
    m_playerLayer = std::move(layer);
}

const std::string& VexloPlayerLayer::url() const
{
    return m_playerItem->url;
}

const std::optional<std::string>& VexloPlayerLayer::name() const
{
    return m_playerItem->name;
}

void VexloPlayerLayer::replaceMedia(const std::string& url)
{
    // The old item's subscriptions end first, so what happens to it during the exchange isn't
    // reported as the state of the new address.
    m_itemSubscribers.removeAll();
    // The name carries over. It is read from the old item while the new one is being built, before
    // the assignment lets the old one go.
    m_playerItem = std::make_shared<MediaItem>(*m_platform, url, m_playerItem->name);
    m_playerItem->item->setCanUseNetworkResourcesForLiveStreamingWhilePaused(true);
    if (m_player) {
        m_player->replaceCurrentItem(m_playerItem->item);
    }
    // This comes after the player has the new item, because the status callback reads the player's
    // current item.
    startItemObservations();
    registerAccessLog();
}

// The access log registration is not in either set, so a full stop needs removeNotification() as
// well.
void VexloPlayerLayer::cancelObservations()
{
    m_itemSubscribers.removeAll();
    m_subscribers.removeAll();
}

} // namespace VexloPlayer
