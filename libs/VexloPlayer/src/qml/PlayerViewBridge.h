#pragma once

#include <memory>

#include <QObject>
#include <QPointer>
#include <QVideoSink>
#include <QtQml/qqmlregistration.h>

#include "Reactive/AnyCancellable.h"
#include "VexloPlayer/VexloPlayerLayer.h"

namespace VexloPlayer::detail {

/// The logic of VexloPlayerView: shows its layer's pictures in the view's VideoOutput and, when
/// the view goes away, pauses the player and ends the layer's observations. The first layer it
/// is given stays its layer (the coordinator); a later layer with another address makes that
/// layer play the new address. Thread contract: the main thread.
class PlayerViewBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// A VexloPlayerLayerHandle.
    Q_PROPERTY(QObject* player READ player WRITE setPlayer NOTIFY playerChanged)
    /// The VideoOutput's sink.
    Q_PROPERTY(QVideoSink* videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
    /// True from the first picture on.
    Q_PROPERTY(bool readyForDisplay READ readyForDisplay NOTIFY readyForDisplayChanged)

public:
    explicit PlayerViewBridge(QObject* parent = nullptr);
    ~PlayerViewBridge() override;

    [[nodiscard]] QObject* player() const { return m_handle; }
    void setPlayer(QObject* player);
    [[nodiscard]] QVideoSink* videoSink() const { return m_sink; }
    void setVideoSink(QVideoSink* sink);
    [[nodiscard]] bool readyForDisplay() const noexcept { return m_ready; }

    /// The view's new size: the drawing layer takes the view's bounds.
    Q_INVOKABLE void resize(qreal width, qreal height);
    /// What the view does when it goes away (also run on destruction): pause, detach, stop observing.
    Q_INVOKABLE void dismantle();

signals:
    void playerChanged();
    void videoSinkChanged();
    void readyForDisplayChanged();

private:
    void attach();

    QPointer<QObject> m_handle;
    QPointer<QVideoSink> m_sink;
    std::shared_ptr<VexloPlayerLayer> m_coordinator;
    bool m_ready = false;
    bool m_dismantled = false;
    Rect m_bounds;
    Reactive::AnyCancellable m_readiness;
};

} // namespace VexloPlayer::detail
