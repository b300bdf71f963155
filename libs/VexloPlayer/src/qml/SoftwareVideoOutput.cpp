#include "SoftwareVideoOutput.h"

#include <algorithm>
#include <chrono>

#include <QMetaObject>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include "software/FrameSharing.h"
#include "software/LatestFrameImage.h"
#include "software/VideoPlacement.h"

namespace VexloPlayer::detail {

/// One picture: the image node and the texture it draws, which the node does not own (a new
/// picture replaces the texture under it).
class PictureNode final : public QSGNode {
public:
    explicit PictureNode(QSGImageNode* image) : m_image(image)
    {
        m_image->setFlag(QSGNode::OwnedByParent, false);
        m_image->setOwnsTexture(false);
        m_image->setFiltering(QSGTexture::Linear);
        appendChildNode(m_image.get());
    }

    void show(std::unique_ptr<QSGTexture> texture)
    {
        m_image->setTexture(texture.get());
        m_texture = std::move(texture);
    }

    void place(const VideoPlacement& placement)
    {
        m_image->setSourceRect(placement.source);
        m_image->setRect(placement.target);
    }

private:
    std::unique_ptr<QSGTexture> m_texture;
    // Declared after the texture, so it goes first (and leaves this node as it goes).
    std::unique_ptr<QSGImageNode> m_image;
};

namespace {

/// Pictures of a video that does not say how long each one shows are taken as 25 a second.
constexpr std::chrono::microseconds usualPicture{40'000};

Dispatch::TimePoint now()
{
    return std::chrono::time_point_cast<Dispatch::Duration>(std::chrono::steady_clock::now());
}

} // namespace

SoftwareVideoOutput::SoftwareVideoOutput(QQuickItem* parent)
    : QQuickItem(parent), m_sink(std::make_unique<QVideoSink>()), m_sharing(std::make_unique<FrameSharing>())
{
    setFlag(ItemHasContents);
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (m_images->latest().number != m_shown) {
            askForFrame();
        }
    });
    // A finished conversion reaches this item's thread; the call is posted under the converter's
    // lock, and the destructor stops the converter first, so it never reaches a destroyed item.
    m_images = LatestFrameImage::make(
        [this] { QMetaObject::invokeMethod(this, &SoftwareVideoOutput::pictureReady, Qt::QueuedConnection); });
    QObject::connect(
        m_sink.get(), &QVideoSink::videoFrameChanged, m_sink.get(),
        [images = m_images](const QVideoFrame& frame) { images->offer(frame); }, Qt::DirectConnection);
}

SoftwareVideoOutput::~SoftwareVideoOutput()
{
    QObject::disconnect(m_sink.get(), nullptr, nullptr, nullptr);
    m_images->stop();
    watch(nullptr);
}

void SoftwareVideoOutput::setFillMode(FillMode mode)
{
    if (mode == m_fillMode) {
        return;
    }
    m_fillMode = mode;
    emit fillModeChanged();
    askForFrame();
}

void SoftwareVideoOutput::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        askForFrame();
    }
}

void SoftwareVideoOutput::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange) {
        watch(data.window);
    }
}

void SoftwareVideoOutput::watch(QQuickWindow* window)
{
    QObject::disconnect(m_synchronising);
    QObject::disconnect(m_invalidated);
    // The window the node was in lets go of it.
    m_node = nullptr;
    if (!window) {
        return;
    }
    // Both come from the thread that synchronises and renders the scene graph (this one, or
    // Qt's render thread while this one waits).
    m_synchronising = QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, this, [this] { synchronising(); }, Qt::DirectConnection);
    m_invalidated = QObject::connect(
        window, &QQuickWindow::sceneGraphInvalidated, this, [this] { m_node = nullptr; }, Qt::DirectConnection);
}

void SoftwareVideoOutput::pictureReady()
{
    const auto picture = m_images->latest();
    if (picture.number == m_shown || m_asked || m_deadline.isActive()) {
        return;
    }
    const auto duration = picture.duration > std::chrono::microseconds::zero() ? picture.duration : usualPicture;
    // A little less than a picture's time, so that a picture waiting to the end is drawn before
    // the next one comes.
    const auto longestWait = std::chrono::duration_cast<Dispatch::Duration>(duration) * 7 / 8;
    const auto at = now();
    if (const auto deadline = m_sharing->pictureReady(at, longestWait)) {
        m_deadline.start(std::chrono::ceil<std::chrono::milliseconds>(*deadline - at));
        return;
    }
    askForFrame();
}

void SoftwareVideoOutput::askForFrame()
{
    m_deadline.stop();
    m_asked = true;
    update();
}

void SoftwareVideoOutput::synchronising()
{
    m_sharing->frameDrawn(now(), m_asked);
    m_asked = false;
    // A frame drawn for something else carries the waiting picture; the node is changed here, in
    // the synchronisation, rather than by update(), which would ask for a frame of its own.
    if (!m_node || !window()) {
        return;
    }
    const LatestFrameImage::Picture picture = m_images->latest();
    if (picture.image.isNull() || picture.number == m_shown) {
        return;
    }
    show(*m_node, picture.image);
    m_shown = picture.number;
}

void SoftwareVideoOutput::show(PictureNode& node, const QImage& image)
{
    node.show(std::unique_ptr<QSGTexture>(window()->createTextureFromImage(image)));
    node.place(VideoPlacement::make(size(), image.size(), static_cast<VideoPlacement::Fill>(m_fillMode)));
}

QSGNode* SoftwareVideoOutput::updatePaintNode(QSGNode* node, UpdatePaintNodeData* /*data*/)
{
    const LatestFrameImage::Picture picture = m_images->latest();
    if (picture.image.isNull() || !window()) {
        // Nothing to show (no picture yet, or the video stopped): the scene graph lets go of it.
        delete node;
        m_node = nullptr;
        m_shown = 0;
        return nullptr;
    }
    auto* pictureNode = static_cast<PictureNode*>(node);
    if (!pictureNode) {
        pictureNode = new PictureNode(window()->createImageNode());
        m_shown = 0;
    }
    m_node = pictureNode;
    if (picture.number != m_shown) {
        show(*pictureNode, picture.image);
        m_shown = picture.number;
    } else {
        // A new size or fill mode.
        pictureNode->place(
            VideoPlacement::make(size(), picture.image.size(), static_cast<VideoPlacement::Fill>(m_fillMode)));
    }
    return pictureNode;
}

} // namespace VexloPlayer::detail
