#include "ProgramWindow.h"

#include <QColor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>
#include <QSize>

#include "VexloDezedozUI/ColorTheme.h"

namespace VexloShell {

namespace {

constexpr QSize smallest{1080, 720};
constexpr QSize largest{1920, 1080};

QColor ground()
{
    const auto colour = VexloDezedozUI::ColorCatalogue::darkTheme().color(VexloDezedozUI::Palette::secondary);
    return QColor(colour.red, colour.green, colour.blue, colour.alpha);
}

} // namespace

std::unique_ptr<QQuickView> makeProgramWindow()
{
    auto window = std::make_unique<QQuickView>();
    // Qt Quick's accessibility (what makes the window and its items accessible) comes with its QML
    // module: registered after the window is shown, an assistive client meets items with no names.
    QQmlComponent quick(window->engine());
    quick.setData("import QtQuick\nQtObject {}\n", QUrl());
    window->setObjectName(QStringLiteral("vexloDezedozWindow"));
    window->setTitle(QStringLiteral("Vexlo"));
    window->setColor(ground());
    window->setResizeMode(QQuickView::SizeRootObjectToView);
    window->setMinimumSize(smallest);
    // As large as the desktop's free room allows, up to 1920 by 1080.
    QSize size = largest;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        size = size.boundedTo(screen->availableVirtualSize());
    }
    window->resize(size.expandedTo(smallest));
    // Qt.quit() and Qt.exit() in the views end the run, as they do under an application engine.
    QObject::connect(window->engine(), &QQmlEngine::quit, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    QObject::connect(window->engine(), &QQmlEngine::exit, qApp, &QCoreApplication::exit, Qt::QueuedConnection);
    window->show();
    return window;
}

} // namespace VexloShell
