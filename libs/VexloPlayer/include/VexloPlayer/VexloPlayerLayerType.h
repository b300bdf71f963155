#pragma once

#include <memory>
#include <optional>

#include "Reactive/AnyPublisher.h"
#include "Reactive/Never.h"
#include "VexloPlayer/PlayerDrawingLayer.h"
#include "VexloPlayer/PlayerItemStatus.h"
#include "VexloPlayer/Rect.h"
#include "VexloPlayer/VexloPlayerExport.h"
#include "VexloPlayer/VexloPlayerStatus.h"
#include "VexloPlayer/VideoGravity.h"

namespace VexloPlayer {

/// What a workout needs of a class-video player: control, a few readings and publishers of what
/// happens. Implemented by VexloPlayerLayer (construction is the implementation's business).
/// Thread contract: as the implementation says.
class VEXLOPLAYER_EXPORT VexloPlayerLayerType {
public:
    virtual ~VexloPlayerLayerType() = default;

    /// Bits per second the stream advertises, from each new access-log entry (negative: unknown).
    [[nodiscard]] virtual Reactive::AnyPublisher<double, Reactive::Never> indicatedBitRate() const = 0;
    [[nodiscard]] virtual VideoGravity videoGravity() const = 0;
    virtual void setVideoGravity(VideoGravity gravity) = 0;
    /// Seconds.
    [[nodiscard]] virtual double currentTime() const = 0;
    /// Seconds; not-a-number while the length is not known.
    [[nodiscard]] virtual double durationMedia() const = 0;
    [[nodiscard]] virtual bool isPlaying() const = 0;
    /// Seconds of media loaded (end of the first loaded range), or empty when nothing is known.
    [[nodiscard]] virtual Reactive::AnyPublisher<std::optional<double>, Reactive::Never> bufferLoaded() const = 0;
    /// The item's status: the current value first, then every change.
    [[nodiscard]] virtual Reactive::AnyPublisher<PlayerItemStatus, Reactive::Never> statusItem() const = 0;
    /// Whether a frame can be shown: the current value first, then every change.
    [[nodiscard]] virtual Reactive::AnyPublisher<bool, Reactive::Never> isReadyForDisplayObservable() const = 0;
    [[nodiscard]] virtual Reactive::AnyPublisher<VexloPlayerStatus, Reactive::Never> vexloPlayerStatus() const = 0;

    /// Seeks to `seconds`; reports `seeking` now and `sought` once per seek when it completes.
    virtual void seekTime(double seconds) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void setFrame(Rect frame) = 0;
    [[nodiscard]] virtual std::shared_ptr<PlayerDrawingLayer> getLayer() const = 0;
    /// Stops the access-log statistics.
    virtual void removeNotification() = 0;

protected:
    VexloPlayerLayerType() = default;
    VexloPlayerLayerType(const VexloPlayerLayerType&) = default;
    VexloPlayerLayerType& operator=(const VexloPlayerLayerType&) = default;
};

} // namespace VexloPlayer
