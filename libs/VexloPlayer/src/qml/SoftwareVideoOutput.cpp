#include "SoftwareVideoOutput.h"

#include <QMetaObject>
#include <QPointer>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include "software/LatestFrameImage.h"
#include "software/VideoPlacement.h"

namespace VexloPlayer::detail {

namespace {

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

} // namespace

SoftwareVideoOutput::SoftwareVideoOutput(QQuickItem* parent)
    : QQuickItem(parent), m_sink(std::make_unique<QVideoSink>())
{
    setFlag(ItemHasContents);
    // A finished conversion asks for a frame on this item's thread; the request is posted under
    // the converter's lock, and the destructor stops the converter first, so it never reaches a
    // destroyed item.
    m_images =
        LatestFrameImage::make([this] { QMetaObject::invokeMethod(this, &QQuickItem::update, Qt::QueuedConnection); });
    QObject::connect(
        m_sink.get(), &QVideoSink::videoFrameChanged, m_sink.get(),
        [images = m_images](const QVideoFrame& frame) { images->offer(frame); }, Qt::DirectConnection);
}

SoftwareVideoOutput::~SoftwareVideoOutput()
{
    QObject::disconnect(m_sink.get(), nullptr, nullptr, nullptr);
    m_images->stop();
}

void SoftwareVideoOutput::setFillMode(FillMode mode)
{
    if (mode == m_fillMode) {
        return;
    }
    m_fillMode = mode;
    emit fillModeChanged();
    update();
}

void SoftwareVideoOutput::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        update();
    }
}

QSGNode* SoftwareVideoOutput::updatePaintNode(QSGNode* node, UpdatePaintNodeData* /*data*/)
{
    const LatestFrameImage::Picture picture = m_images->latest();
    if (picture.image.isNull() || !window()) {
        // Nothing to show (no picture yet, or the video stopped): the scene graph lets go of it.
        delete node;
        m_shown = 0;
        return nullptr;
    }
    auto* pictureNode = static_cast<PictureNode*>(node);
    if (!pictureNode) {
        pictureNode = new PictureNode(window()->createImageNode());
        m_shown = 0;
    }
    if (picture.number != m_shown) {
        pictureNode->show(std::unique_ptr<QSGTexture>(window()->createTextureFromImage(picture.image)));
        m_shown = picture.number;
    }
    pictureNode->place(
        VideoPlacement::make(size(), picture.image.size(), static_cast<VideoPlacement::Fill>(m_fillMode)));
    return pictureNode;
}

} // namespace VexloPlayer::detail
