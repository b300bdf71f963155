#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// Images by name for QML. A name is a system-symbol name of the kit's icon table ("xmark",
/// "eye.slash"), or an asset of a folder the program registers (name.svg or name.png).
/// `ImageAssets.source(name, color, template)` gives the URL an Image loads; template images are
/// painted in `color`. Creating the singleton installs the "vexlo" image provider on its engine.
/// Thread contract: GUI thread; the provider it installs may run on the engine's loader threads.
class ImageAssets : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// The QML engine's factory: installs the image provider on `engine` before the first image.
    static ImageAssets* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    /// The image URL of `name`, tinted with `color` when `isTemplate` is true.
    Q_INVOKABLE [[nodiscard]] QUrl source(const QString& name, const QColor& color, bool isTemplate) const;
    /// Whether a file exists for `name`.
    Q_INVOKABLE [[nodiscard]] bool contains(const QString& name) const;
    /// Adds a folder (path, file URL or qrc URL) whose .svg and .png files are assets by base name:
    /// from C++ only (VexloDezedozUI::addImageAssetFolder, each module's plugin), never from QML.
    static void addFolder(const QString& directory);

private:
    explicit ImageAssets(QObject* parent = nullptr);
};
