#pragma once

#include <memory>

#include "Reactive/AnyPublisher.h"
#include "Reactive/CurrentValueSubject.h"
#include "Reactive/Never.h"
#include "VexloPlayer/Player.h"
#include "VexloPlayer/Rect.h"
#include "VexloPlayer/VexloPlayerExport.h"
#include "VexloPlayer/VideoGravity.h"

class QVideoSink;

namespace VexloPlayer {

/// Where a player's picture is drawn: a rectangle and a gravity. It becomes ready for display
/// once the first frame of the current item can be shown, and not ready again when the player
/// gets a new item or makes its playback again (reported then even if it was not ready, so a
/// wait for the first picture starts again). Thread contract: the thread of its MediaPlatform.
class VEXLOPLAYER_EXPORT PlayerDrawingLayer {
public:
    virtual ~PlayerDrawingLayer() = default;
    PlayerDrawingLayer(const PlayerDrawingLayer&) = delete;
    PlayerDrawingLayer& operator=(const PlayerDrawingLayer&) = delete;

    /// The player it shows (it keeps it alive).
    [[nodiscard]] const std::shared_ptr<Player>& player() const noexcept { return m_player; }

    [[nodiscard]] Rect frame() const noexcept { return m_frame; }
    void setFrame(Rect frame) noexcept { m_frame = frame; }
    /// resizeAspect (fitted) until set.
    [[nodiscard]] VideoGravity videoGravity() const noexcept { return m_gravity; }
    void setVideoGravity(VideoGravity gravity) noexcept { m_gravity = gravity; }

    /// Shows the layer's pictures on `display` (a view's video sink) from now on, the latest one
    /// at once; `detachDisplay` stops that. A backend that draws no pictures ignores both, so a
    /// view shows the layer's state whatever the backend.
    virtual void attachDisplay(QVideoSink* display) { (void)display; }
    virtual void detachDisplay(QVideoSink* display) { (void)display; }

    [[nodiscard]] bool isReadyForDisplay() const { return m_ready.value(); }
    [[nodiscard]] Reactive::AnyPublisher<bool, Reactive::Never> isReadyForDisplayPublisher() const { return m_ready; }

protected:
    explicit PlayerDrawingLayer(std::shared_ptr<Player> player) : m_player(std::move(player)) {}

    void reportReadyForDisplay(bool ready) { m_ready.send(ready); }

private:
    std::shared_ptr<Player> m_player;
    Rect m_frame;
    VideoGravity m_gravity = VideoGravity::resizeAspect;
    Reactive::CurrentValueSubject<bool> m_ready{false};
};

} // namespace VexloPlayer
