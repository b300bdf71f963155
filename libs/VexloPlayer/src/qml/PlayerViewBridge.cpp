/*
 * Connects a player layer to a view's video sink. The player and the sink may arrive in either
 * order, and attach() does its work once both are there. The first layer received is kept as the
 * coordinator until the bridge is destroyed, and dismantle() ends its use for good.
 */
#include "PlayerViewBridge.h"

#include "VexloPlayer/PlayerDrawingLayer.h"
#include "VexloPlayer/VexloPlayerLayerHandle.h"

namespace VexloPlayer::detail {

PlayerViewBridge::PlayerViewBridge(QObject* parent) : QObject(parent) {}

PlayerViewBridge::~PlayerViewBridge()
{
    dismantle();
}

void PlayerViewBridge::setPlayer(QObject* player)
{
    if (player == m_handle) {
        return;
    }
    auto* handle = qobject_cast<VexloPlayerLayerHandle*>(player);
    m_handle = handle;
    emit playerChanged();
    // The handle has already changed and been announced at this point. A null player or a
    // dismantled view leaves the coordinator as it is.
    if (!handle || !handle->layer() || m_dismantled) {
        return;
    }
    if (!m_coordinator) {
        m_coordinator = handle->layer();
        attach();
    } else if (handle->layer()->url() != m_coordinator->url()) {
        // The view keeps its first layer and plays the new address in it, with every observation
        // following the new item.
        m_coordinator->replaceMedia(handle->layer()->url());
    }
}

void PlayerViewBridge::setVideoSink(QVideoSink* sink)
{
    if (sink == m_sink) {
        return;
    }
    // The old sink has to be detached while m_sink still points to it.
    if (m_coordinator && m_sink) {
        if (auto drawing = m_coordinator->getLayer()) {
            drawing->detachDisplay(m_sink);
        }
    }
    m_sink = sink;
    emit videoSinkChanged();
    attach();
}

void PlayerViewBridge::resize(qreal width, qreal height)
{
    // The size is kept even without a coordinator, so that attach() can apply it later.
    m_bounds = Rect{0, 0, width, height};
    if (m_coordinator && !m_dismantled) {
        m_coordinator->setFrame(m_bounds);
    }
}

void PlayerViewBridge::attach()
{
    if (!m_coordinator || !m_sink || m_dismantled) {
        return;
    }
    m_coordinator->setFrame(m_bounds);
    if (auto drawing = m_coordinator->getLayer()) {
        drawing->attachDisplay(m_sink);
    }
    if (m_ready) {
        return;
    }
    // One time: the first picture shows the video; later changes of readiness are not followed.
    QPointer<PlayerViewBridge> self(this);
    m_readiness = m_coordinator->isReadyForDisplayObservable().sink([self](const bool& ready) {
        if (!self || !ready || self->m_ready) {
            return;
        }
        self->m_ready = true;
        emit self->readyForDisplayChanged();
    });
    // A publisher may deliver true during sink(), before m_readiness is assigned, so the
    // subscription can only be ended here.
    if (m_ready) {
        m_readiness.cancel();
    }
}

void PlayerViewBridge::dismantle()
{
    if (m_dismantled) {
        return;
    }
    // Set first and never cleared: a second call returns at once, and attach(), resize() and
    // setPlayer() no longer touch the layer.
    m_dismantled = true;
    m_readiness.cancel();
    if (!m_coordinator) {
        return;
    }
    m_coordinator->pause();
    if (auto drawing = m_coordinator->getLayer(); drawing && m_sink) {
        drawing->detachDisplay(m_sink);
    }
    m_coordinator->removeNotification();
    m_coordinator->cancelObservations();
}

} // namespace VexloPlayer::detail
