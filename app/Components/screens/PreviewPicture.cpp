#include "PreviewPicture.h"

#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QQuickWindow>
#include <QTimer>

namespace VexloComponents {

void savePictureAndQuit(QQuickWindow& window, const QString& file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QTimer::singleShot(1000, &window, [&window, file] {
        const bool saved = window.grabWindow().save(file);
        std::printf("%s %s\n", saved ? "saved" : "not saved", qPrintable(file));
        QCoreApplication::exit(saved ? 0 : 1);
    });
}

} // namespace VexloComponents
