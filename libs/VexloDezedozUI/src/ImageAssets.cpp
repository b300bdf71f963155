#include "ImageAssets.h"

#include <QQmlEngine>
#include <QUrl>

#include "VexloImageProvider.h"

namespace {

// Each engine owns its provider object; all of them read the shared asset table.
class ForwardingImageProvider : public QQuickImageProvider {
public:
    ForwardingImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override
    {
        return VexloImageProvider::shared().requestImage(id, size, requestedSize);
    }
};

const QString kProviderId = QStringLiteral("vexlo");

} // namespace

ImageAssets::ImageAssets(QObject* parent) : QObject(parent) {}

ImageAssets* ImageAssets::create(QQmlEngine* engine, QJSEngine* /*scriptEngine*/)
{
    if (engine && !engine->imageProvider(kProviderId)) {
        engine->addImageProvider(kProviderId, new ForwardingImageProvider); // the engine takes ownership
    }
    return new ImageAssets; // the engine owns singletons it creates
}

QUrl ImageAssets::source(const QString& name, const QColor& color, bool isTemplate) const
{
    if (name.isEmpty()) {
        return {};
    }
    QString id = QStringLiteral("image://vexlo/") + QString::fromUtf8(QUrl::toPercentEncoding(name));
    if (isTemplate && color.isValid()) {
        // The colour travels as 8 hex digits (AARRGGBB) without the number sign.
        id += QStringLiteral("?tint=") + color.name(QColor::HexArgb).mid(1);
    }
    return QUrl(id);
}

bool ImageAssets::contains(const QString& name) const
{
    return VexloImageProvider::shared().fileFor(name).has_value();
}

void ImageAssets::addFolder(const QString& directory)
{
    QString path = directory;
    const QUrl url(directory);
    if (url.scheme() == QLatin1String("qrc")) {
        path = QLatin1Char(':') + url.path();
    } else if (url.isLocalFile()) {
        path = url.toLocalFile();
    }
    VexloImageProvider::shared().addDirectory(path);
}
