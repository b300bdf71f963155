/*
 * Turns an image id from QML into a picture: the id is split into a name and an optional tint, the
 * name is resolved to a file, and the file is rendered or loaded, sized and coloured. Names
 * resolve through the bundled symbol table first and then through the added directories. The mutex
 * guards both, since Qt Quick may request images from other threads than the one that adds
 * directories.
 */
#include "VexloImageProvider.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSvgRenderer>
#include <QUrlQuery>

namespace {

constexpr int kDefaultSide = 64;

} // namespace

VexloImageProvider::VexloImageProvider() : QQuickImageProvider(QQuickImageProvider::Image)
{
    QFile table(QStringLiteral(":/VexloDezedozUI/icons/symbols.json"));
    // If the table cannot be opened, m_symbols stays empty and names resolve through the
    // directories alone.
    if (table.open(QIODevice::ReadOnly)) {
        const auto object = QJsonDocument::fromJson(table.readAll()).object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            m_symbols.insert(it.key(), QStringLiteral(":/VexloDezedozUI/icons/") + it.value().toString());
        }
    }
}

VexloImageProvider& VexloImageProvider::shared()
{
    // Owned by the engines it is installed on would make it die with the first engine; the
    // engines get thin forwarding providers instead (see ImageAssets::create).
    static VexloImageProvider provider;
    return provider;
}

std::optional<QString> VexloImageProvider::fileFor(const QString& name) const
{
    // Names are asset names, never paths.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1String(".."))) {
        return std::nullopt;
    }
    QMutexLocker lock(&m_mutex);
    // A bundled symbol wins over a file of the same name in an added directory.
    if (const auto found = m_symbols.find(name); found != m_symbols.end()) {
        return found.value();
    }
    for (const auto& directory : m_directories) {
        // Directory order counts before file type: a .png in an earlier directory beats an .svg in
        // a later one.
        for (const auto* suffix : {".svg", ".png"}) {
            const QString candidate = directory + QLatin1Char('/') + name + QLatin1String(suffix);
            if (QFileInfo::exists(candidate)) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

void VexloImageProvider::addDirectory(const QString& directory)
{
    QMutexLocker lock(&m_mutex);
    if (!m_directories.contains(directory)) {
        // Prepending makes the directory added last the first one searched. Adding a known
        // directory again does not move it.
        m_directories.prepend(directory);
    }
}

QImage VexloImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    // For example "heart?tint=ff0000" gives the name "heart" and the tint "ff0000", written
    // without the "#".
    const auto separator = id.indexOf(QLatin1Char('?'));
    const QString name = separator < 0 ? id : id.left(separator);
    const QUrlQuery query(separator < 0 ? QString() : id.mid(separator + 1));
    const QString tint = query.queryItemValue(QStringLiteral("tint"), QUrl::FullyDecoded);

    const auto file = fileFor(name);
    if (!file) {
        return {};
    }
    QImage image;
    if (file->endsWith(QLatin1String(".svg"))) {
        QSvgRenderer renderer(*file);
        if (!renderer.isValid()) {
            return {};
        }
        QSize target = renderer.defaultSize();
        // A missing width becomes 64 and a missing height copies the width. The drawing is fitted
        // into that box with its proportions kept, so a 24 by 48 symbol without a requested size
        // becomes 32 by 64.
        const int width = requestedSize.width() > 0 ? requestedSize.width() : kDefaultSide;
        const int height = requestedSize.height() > 0 ? requestedSize.height() : width;
        target.scale(width, height, Qt::KeepAspectRatio);
        image = QImage(target, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it must be cleared before the drawing goes on
        // top.
        image.fill(Qt::transparent);
        // This painter ends with the block, before the tint step opens another one on the same
        // image.
        QPainter painter(&image);
        renderer.render(&painter);
    } else {
        image.load(*file);
        if (image.isNull()) {
            return {};
        }
        // Bitmaps are scaled only when both requested sides are positive; otherwise they keep
        // their own size.
        if (requestedSize.isValid() && !requestedSize.isEmpty()) {
            image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        // Gives bitmaps the same alpha format as rendered symbols, which the tint step below works
        // on.
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    if (!tint.isEmpty()) {
        // Template rendering: keep the shape, paint it in the tint colour.
        const QColor color(QLatin1Char('#') + tint);
        if (color.isValid()) {
            QPainter painter(&image);
            // SourceIn takes the colour from the fill and multiplies its alpha by that of the
            // image, so transparent areas stay transparent and a fully opaque bitmap becomes a
            // plain rectangle. A tint that is no valid colour leaves the image as it was.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), color);
        }
    }
    if (size) {
        *size = image.size();
    }
    return image;
}
