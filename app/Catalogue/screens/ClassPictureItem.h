#pragma once

#include <optional>

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include "ClassPictures.h"

namespace VexloCatalogue {

/// Draws one picture of `ClassPictures` scaled to fill the item (cropped, aspect kept), or a
/// diagonal gradient placeholder while it is not there, under an optional `scrim`; loads a
/// class's thumbnail when it gets its uuid and the picture is not kept yet, or kept smaller than
/// the item now shows it (its loader lives as long as the item). Painted opaque when nothing shows through, so what
/// lies behind is not drawn. Drawn once per change into one texture of its size (a painted item keeps two such buffers
/// under the software renderer), or, when that holds more pixels than what it shows has (a
/// picture shown larger than it is, a large placeholder), of fewer, which the scene graph
/// stretches over the item: a featured picture across the main bar is megabytes at its size.
/// Thread contract: main thread (the node is made on the scene graph's, the main thread waiting).
class ClassPictureItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(ClassPicture)
    Q_PROPERTY(VexloCatalogue::ClassPictures* pictures READ pictures WRITE setPictures NOTIFY picturesChanged)
    Q_PROPERTY(QString uuid READ uuid WRITE setUuid NOTIFY uuidChanged)
    Q_PROPERTY(bool big READ big WRITE setBig NOTIFY bigChanged)
    /// Any other key of the store (an instructor's avatar); used when `uuid` is empty.
    Q_PROPERTY(QString pictureKey READ pictureKey WRITE setPictureKey NOTIFY pictureKeyChanged)
    Q_PROPERTY(QColor placeholderStart READ placeholderStart WRITE setPlaceholderStart NOTIFY placeholderStartChanged)
    Q_PROPERTY(QColor placeholderEnd READ placeholderEnd WRITE setPlaceholderEnd NOTIFY placeholderEndChanged)
    /// Cut to the largest centred circle (an avatar).
    Q_PROPERTY(bool circular READ circular WRITE setCircular NOTIFY circularChanged)
    /// A veil painted over the picture or placeholder (transparent: none); one layer less to
    /// draw than an item laid over it.
    Q_PROPERTY(QColor scrim READ scrim WRITE setScrim NOTIFY scrimChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)

public:
    explicit ClassPictureItem(QQuickItem* parent = nullptr);

    [[nodiscard]] ClassPictures* pictures() const { return m_pictures; }
    void setPictures(ClassPictures* pictures);
    [[nodiscard]] QString uuid() const { return m_uuid; }
    void setUuid(const QString& uuid);
    [[nodiscard]] bool big() const { return m_big; }
    void setBig(bool big);
    [[nodiscard]] QString pictureKey() const { return m_pictureKey; }
    void setPictureKey(const QString& key);
    [[nodiscard]] QColor placeholderStart() const { return m_start; }
    void setPlaceholderStart(const QColor& color);
    [[nodiscard]] QColor placeholderEnd() const { return m_end; }
    void setPlaceholderEnd(const QColor& color);
    [[nodiscard]] bool circular() const { return m_circular; }
    void setCircular(bool circular);
    [[nodiscard]] QColor scrim() const { return m_scrim; }
    void setScrim(const QColor& color);
    [[nodiscard]] bool loaded() const { return !m_image.isNull(); }

    /// Whether the texture covers every pixel it is drawn on: nothing behind it is drawn then.
    [[nodiscard]] bool opaquePainting() const { return m_opaque; }
    /// Draws the picture or its placeholder over the item's bounds.
    void paint(QPainter* painter);

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

signals:
    void picturesChanged();
    void uuidChanged();
    void bigChanged();
    void pictureKeyChanged();
    void placeholderStartChanged();
    void placeholderEndChanged();
    void circularChanged();
    void scrimChanged();
    void loadedChanged();

private:
    [[nodiscard]] QString currentKey() const;
    /// The item's size in device pixels, which its picture is decoded to fill.
    [[nodiscard]] QSize shownPixels() const;
    void refresh();
    void updateOpaque();
    void paintPicture(QPainter& painter, const QRectF& bounds) const;
    /// The part of the picture that fills `bounds`, in the picture's pixels.
    [[nodiscard]] QRectF cropOf(const QRectF& bounds) const;
    /// A texture's drawing, the part of it to show and where, in the item.
    struct Drawing {
        QImage image;
        QRectF source;
        QRectF target;
        bool stretched = false;
    };
    /// The texture for a window of device pixel `ratio`.
    [[nodiscard]] Drawing draw(qreal ratio);
    /// The picture's `crop` at its own pixels, under the scrim, to stretch over the item.
    [[nodiscard]] Drawing pictureAsItIs(const QRectF& crop) const;

    /// A placeholder's texture's longest side, in pixels: a big picture's.
    static constexpr qreal kPlaceholderSide = 640;

    QPointer<ClassPictures> m_pictures;
    QMetaObject::Connection m_connection;
    QString m_uuid;
    QString m_pictureKey;
    bool m_big = false;
    bool m_circular = false;
    QColor m_start{0x3a, 0x3f, 0x4b};
    QColor m_end{255, 255, 255, 77};
    QColor m_scrim{Qt::transparent};
    QImage m_image;
    bool m_opaque = false;
    std::optional<ClassPictures::Loading> m_loading;
};

} // namespace VexloCatalogue
