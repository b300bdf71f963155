#pragma once

#include <string>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

#include "Domain/Picture.h"

namespace VexloCatalogue::testing {

/// The PNG bytes of a picture of one colour, as the service may send it at any size.
inline std::string pngBytes(QSize size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toStdString();
}

inline VexloDomain::Picture pngPicture(QSize size, const QColor& colour)
{
    return VexloDomain::Picture::fromData(pngBytes(size, colour));
}

} // namespace VexloCatalogue::testing
