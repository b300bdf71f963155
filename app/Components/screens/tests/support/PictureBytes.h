#pragma once

#include <string>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

namespace VexloComponents::testing {

/// `picture` encoded in `format` ("PNG", "JPEG"), as a download brings it.
inline std::string encoded(const QImage& picture, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, format)) << format;
    return bytes.toStdString();
}

/// The picture a PNG data address shows.
inline QImage shownBy(const QUrl& address)
{
    const QString prefix = QStringLiteral("data:image/png;base64,");
    EXPECT_TRUE(address.toString().startsWith(prefix)) << address.toString().left(40).toStdString();
    return QImage::fromData(QByteArray::fromBase64(address.toString().mid(prefix.size()).toLatin1()));
}

} // namespace VexloComponents::testing
