/*
 * Reads the primary screen's geometry, but only after checking that the application object is a
 * QGuiApplication, since a plain core application has no screens.
 */
#include "Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace VexloComponents {

QRectF Screen::frame()
{
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    return screen != nullptr ? QRectF(screen->geometry()) : QRectF();
}

} // namespace VexloComponents
