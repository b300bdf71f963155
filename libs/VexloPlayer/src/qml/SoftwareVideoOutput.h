#pragma once

#include <cstdint>
#include <memory>

#include <QQuickItem>
#include <QTimer>
#include <QVideoSink>
#include <QtQml/qqmlregistration.h>

namespace VexloPlayer::detail {

class LatestFrameImage;
class FrameSharing;
class PictureNode;

/// The pictures of its own video sink drawn as images, for windows that Qt Quick's software
/// renderer draws: VideoOutput's materials draw nothing there. The frames are converted on the
/// CPU, off the main thread, with no graphics context; the item places them as VideoOutput does
/// for the same fill mode. A new picture rides on a frame the window draws for something else
/// when one is due within less than a video frame (FrameSharing), and asks for its own otherwise.
/// Thread contract: the main thread (its sink may be fed from any thread); what runs in the scene
/// graph's synchronisation runs while the main thread waits for it.
class SoftwareVideoOutput : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    /// The sink to give the player; it lives as long as the item.
    Q_PROPERTY(QVideoSink* videoSink READ videoSink CONSTANT)
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)

public:
    /// VideoOutput's fill modes, with its values.
    enum FillMode {
        Stretch = Qt::IgnoreAspectRatio,
        PreserveAspectFit = Qt::KeepAspectRatio,
        PreserveAspectCrop = Qt::KeepAspectRatioByExpanding,
    };
    Q_ENUM(FillMode)

    explicit SoftwareVideoOutput(QQuickItem* parent = nullptr);
    ~SoftwareVideoOutput() override;

    [[nodiscard]] QVideoSink* videoSink() const { return m_sink.get(); }
    [[nodiscard]] FillMode fillMode() const noexcept { return m_fillMode; }
    void setFillMode(FillMode mode);

signals:
    void fillModeChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void pictureReady();
    void askForFrame();
    /// In the scene graph's synchronisation of every frame the window draws.
    void synchronising();
    void watch(QQuickWindow* window);
    void show(PictureNode& node, const QImage& image);

    std::unique_ptr<QVideoSink> m_sink;
    std::shared_ptr<LatestFrameImage> m_images;
    FillMode m_fillMode = PreserveAspectCrop;
    /// The number of the picture the scene graph holds.
    std::uint64_t m_shown = 0;
    std::unique_ptr<FrameSharing> m_sharing;
    /// Asks for a frame of the picture's own when no other frame has drawn it by its deadline.
    QTimer m_deadline;
    /// A frame was asked for since the last one drawn.
    bool m_asked = false;
    /// The scene graph's node of this item while it has one (the scene graph owns it).
    PictureNode* m_node = nullptr;
    QMetaObject::Connection m_synchronising;
    QMetaObject::Connection m_invalidated;
};

} // namespace VexloPlayer::detail
