/*
 * Shows a controller's looping video in a view for as long as the view is on screen. appear()
 * waits for a drawn frame and then calls play(), which prepares the player, binds the controller,
 * shows the picture and starts a retry helper. Readiness and failures are passed to that helper,
 * and its callback, restart(), swaps in a new player. disappear() stops everything and releases
 * the player, and a later appear() makes another one.
 */
#include "VideoPresentationBridge.h"

#include <QQuickWindow>

#include "VexloPlayer/PlayerControllerHandle.h"

namespace VexloPlayer::detail {

VideoPresentationBridge::VideoPresentationBridge(QObject* parent) : QObject(parent) {}

VideoPresentationBridge::~VideoPresentationBridge()
{
    disappear();
}

void VideoPresentationBridge::setController(QObject* controller)
{
    if (controller == m_handle) {
        return;
    }
    // The old drawing layer is detached before the controller that supplied its player is
    // replaced.
    hide();
    // The retry helper was built on the old controller's main loop, so play() has to build a new
    // one.
    m_retry.reset();
    auto* handle = qobject_cast<PlayerControllerHandle*>(controller);
    m_handle = handle;
    m_controller = handle ? handle->controller() : nullptr;
    emit controllerChanged();
}

void VideoPresentationBridge::setVideoSink(QVideoSink* sink)
{
    if (sink == m_sink) {
        return;
    }
    // hide() detaches m_sink, so it must run before the new sink is stored.
    hide();
    m_sink = sink;
    emit videoSinkChanged();
    if (m_playing) {
        show();
    }
}

void VideoPresentationBridge::setView(QQuickItem* view)
{
    if (view == m_view) {
        return;
    }
    m_view = view;
    emit viewChanged();
}

void VideoPresentationBridge::appear()
{
    if (!m_controller || m_shown) {
        return;
    }
    m_shown = true;
    playAfterNextFrame();
}

void VideoPresentationBridge::disappear()
{
    // Both waits end before the check below, so they are dropped even when nothing is shown.
    QObject::disconnect(m_frameWait);
    QObject::disconnect(m_windowWait);
    if (!m_shown || !m_controller) {
        return;
    }
    // With this cleared, a play() that still arrives returns without starting the video.
    m_shown = false;
    m_playing = false;
    if (m_retry) {
        m_retry->stop();
    }
    m_controller->isPlaying() = false;
    m_controller->release();
    hide();
}

void VideoPresentationBridge::playAfterNextFrame()
{
    // There are three cases: without a view the video starts at once, with a view outside a window
    // it waits for the window, and otherwise it waits for the window's next frame.
    if (!m_view) {
        play();
        return;
    }
    QQuickWindow* window = m_view->window();
    if (!window) {
        m_windowWait = connect(m_view, &QQuickItem::windowChanged, this, [this](QQuickWindow* shownIn) {
            if (shownIn) {
                QObject::disconnect(m_windowWait);
                playAfterNextFrame();
            }
        });
        return;
    }
    // The frame is swapped on the render thread; the video starts on this one, once.
    m_frameWait = connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            // Several swaps may be queued before the first is handled. Disconnecting makes
            // m_frameWait false, so the later ones do nothing.
            if (m_frameWait) {
                QObject::disconnect(m_frameWait);
                play();
            }
        },
        Qt::QueuedConnection);
    // An idle window draws no frames, so one is requested or the swap might never come.
    window->update();
}

void VideoPresentationBridge::play()
{
    if (!m_shown || !m_controller || m_playing) {
        return;
    }
    m_playing = true;
    // A player let go of by an earlier disappearance is made again.
    if (!m_controller->player()) {
        m_controller->setPlayer(m_controller->platform()->makePlayer(m_controller->id()));
    }
    m_controller->binding();
    // This is set after the player exists and binding() has run, because it makes the controller
    // observe the end of that player's current item.
    m_controller->isLoop() = true;
    m_controller->isPlaying() = true;
    if (!m_retry) {
        m_retry.emplace(m_controller->mainLoop(), [this](int) { restart(); });
    }
    // The retry helper must exist by now, since the callbacks set up in show() report to it.
    show();
    m_retry->start();
}

void VideoPresentationBridge::restart()
{
    if (!m_playing || !m_controller) {
        return;
    }
    // The whole player is replaced, not just told to play again. m_playing stays true throughout,
    // so play() can't start a second one.
    hide();
    m_controller->release();
    m_controller->setPlayer(m_controller->platform()->makePlayer(m_controller->id()));
    m_controller->binding();
    m_controller->isLoop() = true;
    m_controller->isPlaying() = true;
    show();
}

void VideoPresentationBridge::show()
{
    if (!m_controller || !m_controller->player() || !m_sink) {
        return;
    }
    // The controller's player gets a drawing layer for this view, as a native player view would.
    m_drawing = m_controller->platform()->makeDrawingLayer(m_controller->player());
    m_drawing->attachDisplay(m_sink);
    QPointer<VideoPresentationBridge> self(this);
    m_readiness = m_drawing->isReadyForDisplayPublisher().sink([self](const bool& ready) {
        if (!self) {
            return;
        }
        if (ready && self->m_retry) {
            self->m_retry->frameShown();
        }
        // The signal is sent only when the value changes, while the helper above hears of each
        // ready report.
        if (ready != self->m_ready) {
            self->m_ready = ready;
            emit self->readyForDisplayChanged();
        }
    });
    watchPlayer();
}

void VideoPresentationBridge::watchPlayer()
{
    // Earlier subscriptions go first, so failures of a replaced player no longer reach the retry
    // helper.
    m_playerWatch.removeAll();
    const auto& player = m_controller->player();
    QPointer<VideoPresentationBridge> self(this);
    const auto failed = [self] {
        if (self && self->m_retry) {
            self->m_retry->failed();
        }
    };
    player->errorPublisher()
        .sink([failed](const std::optional<PlatformError>& error) {
            if (error) {
                failed();
            }
        })
        .store(m_playerWatch);
    // A failure can show on the player or only on its item, so both are watched.
    if (const auto& item = player->currentItem()) {
        item->statusPublisher()
            .sink([failed](const PlayerItemStatus& status) {
                if (status == PlayerItemStatus::failed) {
                    failed();
                }
            })
            .store(m_playerWatch);
    }
}

// May be called when nothing is shown. m_ready is not touched, so readyForDisplay keeps its last
// value until the next drawing layer reports.
void VideoPresentationBridge::hide()
{
    m_readiness.cancel();
    m_playerWatch.removeAll();
    if (m_drawing && m_sink) {
        m_drawing->detachDisplay(m_sink);
    }
    m_drawing.reset();
}

} // namespace VexloPlayer::detail
