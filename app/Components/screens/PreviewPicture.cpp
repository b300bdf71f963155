/*
 * Makes the target's folder, then grabs the window from a timer on the event loop and turns the
 * save's result into the exit status.
 */
#include "PreviewPicture.h"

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
    // With the window as the timer's context, the call is dropped if the window is destroyed
    // first.
    QTimer::singleShot(1000, &window,
                       [&window, file] { QCoreApplication::exit(window.grabWindow().save(file) ? 0 : 1); });
}

} // namespace VexloComponents
