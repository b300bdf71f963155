#pragma once

#include <memory>

#include "Reactive/AnyPublisher.h"
#include "Reactive/Never.h"
#include "Reactive/PassthroughSubject.h"
#include "VexloPlayer/PlayerItem.h"
#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer {

/// The notifications a media platform posts about its items.
enum class MediaNotification {
    /// An item played to its end.
    didPlayToEndTime,
    /// An item's access log gained an event.
    newAccessLogEntry,
};

/// Carries a platform's item notifications to whoever listens, for one item or for any. One per
/// MediaPlatform (no process-wide instance). Thread contract: the platform's thread; observers
/// run on the posting thread.
class VEXLOPLAYER_EXPORT MediaNotificationCenter {
public:
    /// Notifications `name` about `object`, or about any item when `object` is null. Holds the
    /// object weakly.
    [[nodiscard]] Reactive::AnyPublisher<std::shared_ptr<PlayerItem>, Reactive::Never>
    publisher(MediaNotification name, const std::shared_ptr<PlayerItem>& object = nullptr) const;

    void post(MediaNotification name, const std::shared_ptr<PlayerItem>& object) const;

private:
    Reactive::PassthroughSubject<std::shared_ptr<PlayerItem>> m_didPlayToEnd;
    Reactive::PassthroughSubject<std::shared_ptr<PlayerItem>> m_newAccessLogEntry;
};

} // namespace VexloPlayer
