/*
 * Keeps one media player in step with a set of published values: playing, looping, seek time and
 * volume. make() creates the player, binding() subscribes to the values, and from then on a
 * changed value drives whatever player is held at that moment. Looping is a separate subscription,
 * which restarts the player when its item ends. release() undoes all of this, so a new player and
 * another binding() are needed before the values have an effect again.
 */
#include "VexloPlayer/PlayerControllerWrapped.h"

#include <string>

#include "DebugLine.h"

namespace VexloPlayer {

std::shared_ptr<PlayerControllerWrapped> PlayerControllerWrapped::make(std::shared_ptr<MediaPlatform> platform,
                                                                       std::string url, Dispatch::Scheduler& mainLoop)
{
    // The object must be owned by a shared_ptr, because binding() and loop() call
    // weak_from_this(), which gives an empty pointer otherwise.
    return std::shared_ptr<PlayerControllerWrapped>(
        new PlayerControllerWrapped(std::move(platform), std::move(url), mainLoop));
}

PlayerControllerWrapped::PlayerControllerWrapped(std::shared_ptr<MediaPlatform> platform, std::string url,
                                                 Dispatch::Scheduler& mainLoop)
    : m_platform(std::move(platform)), m_mainLoop(mainLoop), m_id(std::move(url))
{
    // Reads m_id, since url was already moved from in the initialiser list.
    m_player = m_platform->makePlayer(m_id);
}

PlayerControllerWrapped::~PlayerControllerWrapped()
{
    detail::debugLine("Deinit PlayerController");
}

void PlayerControllerWrapped::binding()
{
    // Clearing first lets binding() run again without a second set of sinks handling the same
    // change.
    m_store.removeAll();
    std::weak_ptr<PlayerControllerWrapped> weakSelf = weak_from_this();

    m_isPlaying.publisher()
        .receiveOn(m_mainLoop)
        .sink([weakSelf](const bool&) {
            auto self = weakSelf.lock();
            if (!self || !self->m_player) {
                return;
            }
            // The value current at delivery counts, not the one that was announced.
            if (self->m_isPlaying.get()) {
                self->m_player->play();
            } else {
                self->m_player->pause();
            }
        })
        .store(m_store);

    // There is no receiveOn here, so the end observer is added or removed wherever the value is
    // published, not on the main loop.
    m_isLoop.publisher()
        .sink([weakSelf](const bool& looping) {
            auto self = weakSelf.lock();
            if (!self) {
                return;
            }
            if (looping) {
                self->loop();
            } else {
                self->removeObserver();
            }
        })
        .store(m_store);

    m_seekTime.publisher()
        .receiveOn(m_mainLoop)
        .sink([weakSelf](const std::optional<MediaTime>& time) {
            auto self = weakSelf.lock();
            // An empty time means that no seek is wanted.
            if (self && time && self->m_player) {
                self->m_player->seek(*time);
            }
        })
        .store(m_store);

    m_volume.publisher()
        .receiveOn(m_mainLoop)
        .sink([weakSelf](const long& percent) {
            auto self = weakSelf.lock();
            if (!self) {
                return;
            }
            if (self->m_player) {
                // The value is a percentage and the player takes a fraction: 50 becomes 0.5.
                self->m_player->setVolume(static_cast<float>(static_cast<double>(percent) / 100.0));
            }
            const float current = self->m_player ? self->m_player->volume() : 0.0F;
            detail::debugLine("Volume " + std::to_string(percent) + " -  current: " + detail::shortestDecimal(current));
        })
        .store(m_store);
}

void PlayerControllerWrapped::loop()
{
    std::weak_ptr<PlayerControllerWrapped> weakSelf = weak_from_this();
    // Without a player or an item, the end of any item restarts this player.
    auto item = m_player ? m_player->currentItem() : nullptr;
    // The observer is tied to the item current at this call. A player set later needs loop()
    // again, which publishing true on m_isLoop after binding() brings about.
    m_playerItemDidPlayToEndTimeNotification = m_platform->notificationCenter()
                                                   .publisher(MediaNotification::didPlayToEndTime, item)
                                                   .sink([weakSelf](const std::shared_ptr<PlayerItem>&) {
                                                       auto self = weakSelf.lock();
                                                       if (self && self->m_player) {
                                                           self->m_player->seek(MediaTime::zero());
                                                           self->m_player->play();
                                                       }
                                                   });
}

void PlayerControllerWrapped::removeObserver()
{
    m_playerItemDidPlayToEndTimeNotification.reset();
}

void PlayerControllerWrapped::release()
{
    removeObserver();
    m_store.removeAll();
    m_player.reset();
}

} // namespace VexloPlayer
