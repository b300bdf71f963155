#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVideoSink>
#include <QtQml/qqmlregistration.h>

#include "PlaybackRetry.h"
#include "Reactive/CancellableSet.h"
#include "VexloPlayer/PlayerControllerWrapped.h"
#include "VexloPlayer/PlayerDrawingLayer.h"

namespace VexloPlayer::detail {

/// The logic of VideoPresentation (the looping intro video): on appear it binds the controller
/// and, once the view's window has drawn a frame with the view in it, asks it to loop and play;
/// on disappear it pauses and releases it; meanwhile the controller's player is shown in the
/// VideoOutput. Starting only after a drawn frame keeps the video's start off a main thread that
/// is still loading the screen: the video stack gives up on a surface the main thread does not
/// start in time. A player that fails, or shows no picture in time, is made again (PlaybackRetry).
/// Thread contract: the main thread.
class VideoPresentationBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// A PlayerControllerHandle.
    Q_PROPERTY(QObject* controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(QVideoSink* videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
    /// The item the video is drawn in: the video starts after its window's next drawn frame.
    /// None: the video starts at once.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(bool readyForDisplay READ readyForDisplay NOTIFY readyForDisplayChanged)

public:
    explicit VideoPresentationBridge(QObject* parent = nullptr);
    ~VideoPresentationBridge() override;

    [[nodiscard]] QObject* controller() const { return m_handle; }
    void setController(QObject* controller);
    [[nodiscard]] QVideoSink* videoSink() const { return m_sink; }
    void setVideoSink(QVideoSink* sink);
    [[nodiscard]] QQuickItem* view() const { return m_view; }
    void setView(QQuickItem* view);
    [[nodiscard]] bool readyForDisplay() const noexcept { return m_ready; }

    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();

signals:
    void controllerChanged();
    void videoSinkChanged();
    void viewChanged();
    void readyForDisplayChanged();

private:
    /// Waits for the view's window to draw a frame, then plays.
    void playAfterNextFrame();
    void play();
    void restart();
    void show();
    void hide();
    void watchPlayer();

    QPointer<QObject> m_handle;
    std::shared_ptr<PlayerControllerWrapped> m_controller;
    QPointer<QVideoSink> m_sink;
    QPointer<QQuickItem> m_view;
    std::shared_ptr<PlayerDrawingLayer> m_drawing;
    bool m_ready = false;
    bool m_shown = false;
    bool m_playing = false;
    QMetaObject::Connection m_frameWait;
    QMetaObject::Connection m_windowWait;
    std::optional<PlaybackRetry> m_retry;
    Reactive::AnyCancellable m_readiness;
    Reactive::CancellableSet m_playerWatch;
};

} // namespace VexloPlayer::detail
