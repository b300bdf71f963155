#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Reactive/CurrentValueSubject.h"
#include "VexloPlayer/MediaPlatform.h"
#include "VexloPlayer/PlayerItemStatus.h"

namespace VexloPlayer {

/// The layer's item: the platform item together with where it came from. The player views tell
/// two layers apart by `url`. Thread contract: the platform's thread.
class MediaItem {
public:
    MediaItem(MediaPlatform& platform, std::string url, std::optional<std::string> name)
        : name(std::move(name)), url(std::move(url)), item(platform.makeItem(this->url))
    {}

    /// Kept for callers that watch it; nothing in the library sends to it.
    Reactive::CurrentValueSubject<PlayerItemStatus> statusItemSubject{PlayerItemStatus::unknown};
    std::optional<std::string> name;
    std::string url;
    std::shared_ptr<PlayerItem> item;
};

} // namespace VexloPlayer
