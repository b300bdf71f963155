/*
 * Carries item notices from post() to subscribers through one subject per notification name. Both
 * functions must choose the subject by the same test, or posts would miss their subscribers.
 */
#include "VexloPlayer/MediaNotificationCenter.h"

namespace VexloPlayer {

Reactive::AnyPublisher<std::shared_ptr<PlayerItem>, Reactive::Never>
MediaNotificationCenter::publisher(MediaNotification name, const std::shared_ptr<PlayerItem>& object) const
{
    const auto& subject = name == MediaNotification::didPlayToEndTime ? m_didPlayToEnd : m_newAccessLogEntry;
    if (!object) {
        return subject;
    }
    // Held weakly, so a subscription does not keep its item alive; once the item is gone, nothing
    // matches.
    std::weak_ptr<PlayerItem> wanted = object;
    return subject.filter([wanted](const std::shared_ptr<PlayerItem>& item) { return item && item == wanted.lock(); });
}

void MediaNotificationCenter::post(MediaNotification name, const std::shared_ptr<PlayerItem>& object) const
{
    const auto& subject = name == MediaNotification::didPlayToEndTime ? m_didPlayToEnd : m_newAccessLogEntry;
    subject.send(object);
}

} // namespace VexloPlayer
