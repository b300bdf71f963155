// ui-gallery: shows the UI kit's components, one page per group. With --screenshots <folder> it
// renders every page once and writes <folder>/<page>.png instead of opening a window.

#include <cstdio>
#include <memory>

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>

#include "TestSupport/QmlWarnings.h"
#include "VexloDezedozUI/RendererChoice.h"

namespace {

constexpr int kPageWidth = 1280;

const QStringList kPages{
    QStringLiteral("ThemePage"),  QStringLiteral("ButtonsPage"), QStringLiteral("SelectionPage"),
    QStringLiteral("LabelsPage"), QStringLiteral("DevicesPage"), QStringLiteral("ZonesPage"),
    QStringLiteral("FormsPage"),  QStringLiteral("LayoutPage"),  QStringLiteral("AlertPage"),
};

// Renders one page into a window of its own height and saves it; false on any failure.
bool screenshot(QQmlEngine& engine, const QString& page, const QDir& folder)
{
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/VexloGallery/%1.qml").arg(page)));
    std::unique_ptr<QObject> object(component.create());
    auto* item = qobject_cast<QQuickItem*>(object.get());
    if (!item) {
        std::fprintf(stderr, "cannot create %s: %s\n", qPrintable(page), qPrintable(component.errorString()));
        return false;
    }
    QQuickWindow window;
    item->setParentItem(window.contentItem());
    item->setWidth(kPageWidth);
    // Let models, images and canvases settle, then size the window to the page and settle again.
    const auto settle = [] {
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
    };
    window.resize(kPageWidth, 400);
    window.show();
    settle();
    const int height = std::max(200, static_cast<int>(item->implicitHeight()));
    item->setHeight(height);
    window.resize(kPageWidth, height);
    settle();
    const QImage image = window.grabWindow();
    const QString path = folder.filePath(page + QStringLiteral(".png"));
    if (image.isNull() || !image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("wrote %s (%dx%d)\n", qPrintable(path), image.width(), image.height());
    return true;
}

int runPreview(int argc, char* argv[])
{
    // The renderer the program picks on this machine, so the pages show the kit as it draws it.
    VexloDezedozUI::applyRendererChoice();
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ui-gallery"));

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption screenshotOption(
        QStringLiteral("screenshots"), QStringLiteral("Write one PNG per page to <folder>."), QStringLiteral("folder"));
    parser.addOption(screenshotOption);
    parser.process(app);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral(VEXLO_QML_IMPORT_PATH));

    if (parser.isSet(screenshotOption)) {
        QDir folder(parser.value(screenshotOption));
        if (!folder.mkpath(QStringLiteral("."))) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(folder.path()));
            return 1;
        }
        bool ok = true;
        for (const auto& page : kPages) {
            ok = screenshot(engine, page, folder) && ok;
        }
        return ok ? 0 : 1;
    }

    engine.load(QUrl(QStringLiteral("qrc:/VexloGallery/Main.qml")));
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    return QGuiApplication::exec();
}

} // namespace

// A QML warning while the preview ran fails it, its pictures saved or not.
int main(int argc, char* argv[])
{
    TestSupport::QmlWarningWatch warnings;
    return warnings.exitStatus(runPreview(argc, argv));
}
