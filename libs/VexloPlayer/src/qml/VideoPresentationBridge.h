#pragma once

#include <memory>

#include <QObject>
#include <QPointer>
#include <QVideoSink>
#include <QtQml/qqmlregistration.h>

#include "VexloPlayer/PlayerControllerWrapped.h"
#include "VexloPlayer/PlayerDrawingLayer.h"

namespace VexloPlayer::detail {

/// The logic of VideoPresentation (the looping intro video): on appear it binds the controller
/// and asks it to loop and play; on disappear it pauses and releases it; meanwhile the
/// controller's player is shown in the VideoOutput. Thread contract: the main thread.
class VideoPresentationBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// A PlayerControllerHandle.
    Q_PROPERTY(QObject* controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(QVideoSink* videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
    Q_PROPERTY(bool readyForDisplay READ readyForDisplay NOTIFY readyForDisplayChanged)

public:
    explicit VideoPresentationBridge(QObject* parent = nullptr);
    ~VideoPresentationBridge() override;

    [[nodiscard]] QObject* controller() const { return m_handle; }
    void setController(QObject* controller);
    [[nodiscard]] QVideoSink* videoSink() const { return m_sink; }
    void setVideoSink(QVideoSink* sink);
    [[nodiscard]] bool readyForDisplay() const noexcept { return m_ready; }

    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();

signals:
    void controllerChanged();
    void videoSinkChanged();
    void readyForDisplayChanged();

private:
    void show();
    void hide();

    QPointer<QObject> m_handle;
    std::shared_ptr<PlayerControllerWrapped> m_controller;
    QPointer<QVideoSink> m_sink;
    std::shared_ptr<PlayerDrawingLayer> m_drawing;
    bool m_ready = false;
    bool m_shown = false;
    Reactive::AnyCancellable m_readiness;
};

} // namespace VexloPlayer::detail
