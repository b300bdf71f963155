/*
 * A media platform that decodes nothing: the caller moves playback along by hand. The player
 * records what is asked of it and reports state at once, but a seek stays pending until
 * finishSeek(), a newer seek or a change of item ends it. End of play and access-log entries go
 * out through the platform's notification center.
 */
#include "VexloPlayer/FakeMediaPlatform.h"

#include <algorithm>

namespace VexloPlayer {

FakePlayer::FakePlayer(std::shared_ptr<FakeMediaPlatform> platform, std::shared_ptr<PlayerItem> item)
    : m_platform(std::move(platform))
{
    reportCurrentItem(std::move(item));
}

void FakePlayer::play()
{
    ++m_playCount;
    report(TimeControlStatus::playing, 1.0);
}

void FakePlayer::pause()
{
    ++m_pauseCount;
    report(TimeControlStatus::paused, 0.0);
}

void FakePlayer::replaceCurrentItem(std::shared_ptr<PlayerItem> item)
{
    // The old seek ends as unfinished and its target is dropped, so a later finishSeek() cannot
    // move the new item's clock.
    completeSeek(false);
    m_seekTarget.reset();
    m_currentTime = MediaTime::zero();
    reportCurrentItem(std::move(item));
}

void FakePlayer::setVolume(float volume)
{
    reportVolume(std::clamp(volume, 0.0F, 1.0F));
}

void FakePlayer::startSeek(MediaTime time)
{
    m_seekRequests.push_back(time);
    m_seekTarget = time;
}

void FakePlayer::finishSeek()
{
    // The position moves before the completion runs, so a completion that reads the time sees the
    // target.
    if (m_seekTarget) {
        m_currentTime = *m_seekTarget;
        m_seekTarget.reset();
    }
    completeSeek(true);
}

void FakePlayer::playToEnd()
{
    auto item = currentItem();
    // An item of unknown length leaves the position where it was.
    if (item && item->duration().isNumeric()) {
        m_currentTime = item->duration();
    }
    report(TimeControlStatus::paused, 0.0);
    // The local pointer keeps the item that ended, even if an observer of the pause replaces the
    // current one.
    if (item) {
        m_platform->notificationCenter().post(MediaNotification::didPlayToEndTime, item);
    }
}

void FakePlayer::report(TimeControlStatus status, double rate)
{
    // The rate is in place before observers hear of the new status, as they read it.
    reportRate(rate);
    reportTimeControlStatus(status);
}

std::shared_ptr<FakeMediaPlatform> FakeMediaPlatform::make()
{
    return std::shared_ptr<FakeMediaPlatform>(new FakeMediaPlatform());
}

std::shared_ptr<PlayerItem> FakeMediaPlatform::makeItem(const std::string& url)
{
    auto item = std::make_shared<FakePlayerItem>(url);
    m_lastItem = item;
    return item;
}

std::shared_ptr<Player> FakeMediaPlatform::makePlayer(std::shared_ptr<PlayerItem> item)
{
    // shared_from_this() needs a platform already owned by a shared pointer, as make() returns it.
    auto player = std::make_shared<FakePlayer>(shared_from_this(), std::move(item));
    m_lastPlayer = player;
    return player;
}

std::shared_ptr<PlayerDrawingLayer> FakeMediaPlatform::makeDrawingLayer(std::shared_ptr<Player> player)
{
    auto layer = std::make_shared<FakeDrawingLayer>(std::move(player));
    m_lastLayer = layer;
    return layer;
}

void FakeMediaPlatform::logAccess(const std::shared_ptr<FakePlayerItem>& item, AccessLogEvent event)
{
    // The entry is added before the notice, so a handler that reads the log finds it.
    item->appendAccessLogEvent(std::move(event));
    notificationCenter().post(MediaNotification::newAccessLogEntry, item);
}

} // namespace VexloPlayer
