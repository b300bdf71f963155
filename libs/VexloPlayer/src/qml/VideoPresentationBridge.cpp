#include "VideoPresentationBridge.h"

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
    hide();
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
    hide();
    m_sink = sink;
    emit videoSinkChanged();
    if (m_shown) {
        show();
    }
}

void VideoPresentationBridge::appear()
{
    if (!m_controller) {
        return;
    }
    m_shown = true;
    m_controller->binding();
    m_controller->isLoop() = true;
    m_controller->isPlaying() = true;
    show();
}

void VideoPresentationBridge::disappear()
{
    if (!m_shown || !m_controller) {
        return;
    }
    m_shown = false;
    m_controller->isPlaying() = false;
    m_controller->release();
    hide();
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
        if (self && ready != self->m_ready) {
            self->m_ready = ready;
            emit self->readyForDisplayChanged();
        }
    });
}

void VideoPresentationBridge::hide()
{
    m_readiness.cancel();
    if (m_drawing && m_sink) {
        m_drawing->detachDisplay(m_sink);
    }
    m_drawing.reset();
}

} // namespace VexloPlayer::detail
