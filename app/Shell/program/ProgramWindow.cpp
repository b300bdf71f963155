#include "ProgramWindow.h"

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

#include <QColor>
#include <QDateTime>
#include <QDebug>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>
#include <QSize>
#include <QTimer>

#include "ProgramImports.h"
#include "VexloDezedozUI/ColorTheme.h"
#include "VexloDezedozUI/LocalizationTables.h"
#include "WindowSource.h"

namespace VexloShell {

namespace {

constexpr QSize smallest{1080, 720};
constexpr QSize largest{1920, 1080};

/// How long a step that waits for the window's next frame waits at most.
constexpr std::chrono::milliseconds frameWait{500};

const QString standInSource = QStringLiteral("qrc:/VexloWindow/qml/WindowStandIn.qml");
/// The shell's string table, compiled into the window's program too: the stand-in names the menu
/// row's titles with the shell's texts before the shell is loaded.
const QString shellStrings = QStringLiteral(":/VexloWindow/strings/en.json");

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

void afterNextFrame(QQuickWindow& window, std::function<void(bool drawn)> then)
{
    auto once = std::make_shared<std::function<void(bool)>>(std::move(then));
    const auto run = [once](bool drawn) {
        if (auto step = std::exchange(*once, nullptr)) {
            step(drawn);
        }
    };
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, [run] { run(true); },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(frameWait, &window, [run] { run(false); });
}

WindowStandIn::WindowStandIn(QQuickView& window) : m_window(window)
{
    addProgramImportPaths(*window.engine());
    // Compiled on the loader thread: the window's own start goes on meanwhile, and `show` finds
    // the component (and the kit's module) ready in the engine's cache.
    m_compiling = std::make_unique<QQmlComponent>(window.engine(), QUrl(standInSource), QQmlComponent::Asynchronous);
}

WindowStandIn::~WindowStandIn() = default;

std::optional<double> WindowStandIn::show()
{
    if (!VexloDezedozUI::addLocalizationTable(*m_window.engine(), shellStrings)) {
        qWarning().noquote() << "The window's stand-in has no texts:" << shellStrings << "cannot be read";
    }
    const auto origin = static_cast<double>(QDateTime::currentMSecsSinceEpoch());
    m_window.setInitialProperties({{QStringLiteral("pulseOrigin"), origin}});
    const bool shown = showSource(m_window, QUrl(standInSource));
    m_compiling.reset();
    return shown ? std::optional(origin) : std::nullopt;
}

} // namespace VexloShell
