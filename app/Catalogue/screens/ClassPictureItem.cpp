#include "ClassPictureItem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>

namespace VexloCatalogue {

ClassPictureItem::ClassPictureItem(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void ClassPictureItem::setPictures(ClassPictures* pictures)
{
    if (pictures == m_pictures) {
        return;
    }
    disconnect(m_connection);
    m_loading.reset();
    m_pictures = pictures;
    if (m_pictures) {
        m_connection = connect(m_pictures, &ClassPictures::pictureChanged, this, [this](const QString& key) {
            if (key == currentKey()) {
                refresh();
            }
        });
    }
    emit picturesChanged();
    refresh();
}

void ClassPictureItem::setUuid(const QString& uuid)
{
    if (uuid == m_uuid) {
        return;
    }
    m_uuid = uuid;
    m_loading.reset();
    emit uuidChanged();
    refresh();
}

void ClassPictureItem::setBig(bool big)
{
    if (big == m_big) {
        return;
    }
    m_big = big;
    m_loading.reset();
    emit bigChanged();
    refresh();
}

void ClassPictureItem::setPictureKey(const QString& key)
{
    if (key == m_pictureKey) {
        return;
    }
    m_pictureKey = key;
    emit pictureKeyChanged();
    refresh();
}

void ClassPictureItem::setPlaceholderStart(const QColor& color)
{
    if (color == m_start) {
        return;
    }
    m_start = color;
    emit placeholderStartChanged();
    updateOpaque();
    update();
}

void ClassPictureItem::setPlaceholderEnd(const QColor& color)
{
    if (color == m_end) {
        return;
    }
    m_end = color;
    emit placeholderEndChanged();
    updateOpaque();
    update();
}

void ClassPictureItem::setCircular(bool circular)
{
    if (circular == m_circular) {
        return;
    }
    m_circular = circular;
    emit circularChanged();
    updateOpaque();
    update();
}

void ClassPictureItem::setScrim(const QColor& color)
{
    if (color == m_scrim) {
        return;
    }
    m_scrim = color;
    emit scrimChanged();
    update();
}

void ClassPictureItem::updateOpaque()
{
    // Every pixel is covered by an opaque picture or placeholder unless the item is cut round.
    const bool covered = m_image.isNull() ? m_start.alpha() == 255 && m_end.alpha() == 255 : !m_image.hasAlphaChannel();
    m_opaque = !m_circular && covered;
}

ClassPictureItem::Drawing ClassPictureItem::draw(qreal ratio)
{
    const QRectF bounds = boundingRect();
    // A round cut always takes the item's pixels: stretched, its edge would blur.
    if (!m_circular && !m_image.isNull()) {
        if (const QRectF crop = cropOf(bounds); crop.width() < bounds.width() * ratio) {
            return pictureAsItIs(crop);
        }
    }
    // A gradient stretches without loss: at most a big picture's size however large the item.
    const qreal scale = m_image.isNull() && !m_circular
                            ? std::min(ratio, kPlaceholderSide / std::max(bounds.width(), bounds.height()))
                            : ratio;
    // Whole pixels: the last row and column may lie partly outside the item, as a painted item's.
    const QSize pixels(int(std::ceil(bounds.width() * scale)), int(std::ceil(bounds.height() * scale)));
    // An opaque texture says so by its format: the renderer then draws nothing beneath it.
    QImage drawn(pixels, m_opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (!m_opaque) {
        drawn.fill(Qt::transparent);
    }
    QPainter painter(&drawn);
    painter.scale(scale, scale);
    paint(&painter);
    painter.end();
    if (scale < ratio) {
        // Stretched over the item's bounds exactly: only the drawn part of the last texel shows.
        return {std::move(drawn), QRectF(QPointF(0, 0), bounds.size() * scale), bounds, true};
    }
    // Copied pixel for pixel.
    return {std::move(drawn), QRectF(QPointF(0, 0), QSizeF(pixels)), QRectF(QPointF(0, 0), QSizeF(pixels) / ratio),
            false};
}

ClassPictureItem::Drawing ClassPictureItem::pictureAsItIs(const QRectF& crop) const
{
    // Its own pixels of the cropped part, copied whole without resampling: the node stretches
    // them once, and shows only the crop of the edge pixels.
    const QRect whole = crop.toAlignedRect().intersected(m_image.rect());
    QImage drawn(whole.size(), m_opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (!m_opaque) {
        drawn.fill(Qt::transparent);
    }
    QPainter painter(&drawn);
    painter.drawImage(QPoint(0, 0), m_image, whole);
    if (m_scrim.alpha() > 0) {
        painter.fillRect(drawn.rect(), m_scrim);
    }
    painter.end();
    return {std::move(drawn), crop.translated(-QPointF(whole.topLeft())), boundingRect(), true};
}

QSGNode* ClassPictureItem::updatePaintNode(QSGNode* node, UpdatePaintNodeData* /*data*/)
{
    // Called after `update()` and after each resize of an item with contents.
    if (!window() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    Drawing drawing = draw(window()->effectiveDevicePixelRatio());
    if (drawing.image.isNull()) {
        delete node;
        return nullptr;
    }
    auto* image = static_cast<QSGImageNode*>(node);
    if (image == nullptr) {
        image = window()->createImageNode();
        image->setOwnsTexture(true);
    }
    // The texture takes the drawing over; the one it replaces goes with the node's old texture.
    image->setTexture(window()->createTextureFromImage(drawing.image));
    image->setFiltering(drawing.stretched ? QSGTexture::Linear : QSGTexture::Nearest);
    image->setSourceRect(drawing.source);
    image->setRect(drawing.target);
    return image;
}

QString ClassPictureItem::currentKey() const
{
    return m_uuid.isEmpty() ? m_pictureKey : ClassPictures::key(m_uuid, m_big);
}

QSize ClassPictureItem::shownPixels() const
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    return {int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))};
}

void ClassPictureItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    const bool grew = newGeometry.width() > oldGeometry.width() || newGeometry.height() > oldGeometry.height();
    // Shown larger than the kept picture was decoded for: decoded again, from the picture cache.
    if (grew && m_pictures && !m_uuid.isEmpty() && !newGeometry.isEmpty() &&
        !m_pictures->covers(currentKey(), shownPixels())) {
        m_loading.reset();
        refresh();
    }
}

void ClassPictureItem::refresh()
{
    const bool wasLoaded = loaded();
    const QString key = currentKey();
    m_image = m_pictures ? m_pictures->image(key) : QImage();
    if (m_pictures && !m_uuid.isEmpty() && !m_loading &&
        (m_image.isNull() || !m_pictures->covers(key, shownPixels()))) {
        m_loading = m_pictures->load(m_uuid, m_big, shownPixels());
    }
    if (wasLoaded != loaded()) {
        emit loadedChanged();
    }
    updateOpaque();
    update();
}

void ClassPictureItem::paint(QPainter* painter)
{
    const QRectF bounds = boundingRect();
    if (opaquePainting()) {
        // An opaque texture is not cleared before painting: its edge pixels get a colour too.
        painter->fillRect(bounds.adjusted(-1, -1, 1, 1), m_start);
    }
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_circular) {
        const qreal side = std::min(bounds.width(), bounds.height());
        QPainterPath circle;
        circle.addEllipse(QRectF(bounds.center().x() - side / 2, bounds.center().y() - side / 2, side, side));
        painter->setClipPath(circle);
    }
    if (m_image.isNull() || bounds.isEmpty()) {
        QLinearGradient gradient(bounds.topLeft(), bounds.bottomRight());
        gradient.setColorAt(0, m_start);
        gradient.setColorAt(1, m_end);
        painter->fillRect(bounds, gradient);
    } else {
        paintPicture(*painter, bounds);
    }
    if (m_scrim.alpha() > 0) {
        painter->fillRect(bounds, m_scrim);
    }
}

QRectF ClassPictureItem::cropOf(const QRectF& bounds) const
{
    // Fill: the picture covers the item, the overflow is cut at the centre.
    const QSizeF scaled = QSizeF(m_image.size()).scaled(bounds.size(), Qt::KeepAspectRatioByExpanding);
    return {(scaled.width() - bounds.width()) / 2 * m_image.width() / scaled.width(),
            (scaled.height() - bounds.height()) / 2 * m_image.height() / scaled.height(),
            bounds.width() * m_image.width() / scaled.width(), bounds.height() * m_image.height() / scaled.height()};
}

void ClassPictureItem::paintPicture(QPainter& painter, const QRectF& bounds) const
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(bounds, m_image, cropOf(bounds));
}

} // namespace VexloCatalogue
