#include "RoundPicture.h"

#include <algorithm>

#include <QBrush>
#include <QBuffer>
#include <QByteArray>
#include <QPainter>

namespace VexloComponents {

QImage roundPicture(const QImage& picture)
{
    if (picture.isNull()) {
        return {};
    }
    const int side = std::min(picture.width(), picture.height());
    const QRect square((picture.width() - side) / 2, (picture.height() - side) / 2, side, side);
    QImage round(side, side, QImage::Format_ARGB32_Premultiplied);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    // The picture as the fill of an ellipse: its edge is smoothed, which a clip path's is not.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(picture.copy(square)));
    painter.drawEllipse(QRectF(0, 0, side, side));
    painter.end();
    return round;
}

QUrl roundPictureAddress(std::string_view bytes)
{
    const QImage round = roundPicture(QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))));
    if (round.isNull()) {
        return {};
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    round.save(&buffer, "PNG");
    return QUrl(QStringLiteral("data:image/png;base64,%1").arg(QString::fromLatin1(png.toBase64())));
}

} // namespace VexloComponents
