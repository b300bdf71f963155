// components-preview: the shared controls in a window of their own. `--screenshot FILE` saves a
// picture of them once drawn, then quits (status 1 when the picture cannot be saved).
// `--page NAME` shows another page of the module's qml/ folder (AlertsPreview, ButtonsPreview,
// SectionPreview, NumericFieldPreview) at its own size.

#include <cstdio>
#include <memory>

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QUrl>
#include <QtQml/QQmlExtensionPlugin>

#include "AlertsPreview.h"
#include "ComponentsStringTable.h"
#include "DispatchQt/QtMainLoopScheduler.h"
#include "PreviewPicture.h"
#include "TestSupport/QmlWarnings.h"
#include "VexloDezedozUI/RendererChoice.h"

Q_IMPORT_QML_PLUGIN(VexloComponentsPlugin)

namespace {

int runPreview(int argc, char* argv[])
{
    // The renderer the program picks on this machine, so what the preview draws is what it draws.
    VexloDezedozUI::applyRendererChoice();
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QStringLiteral("Save a picture and quit."),
                                        QStringLiteral("file"));
    parser.addOption(screenshot);
    const QCommandLineOption page(QStringLiteral("page"), QStringLiteral("The page to show."), QStringLiteral("name"),
                                  QStringLiteral("ComponentsPreview"));
    parser.addOption(page);
    parser.process(app);
    const QString pageName = parser.value(page);

    DispatchQt::QtMainLoopScheduler main;
    std::unique_ptr<VexloComponents::AlertsPreview> alerts;
    QSize size(900, 520);

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral(VEXLO_QML_IMPORT_DIR));
    if (!VexloComponents::addStringTable(*view.engine())) {
        return 1;
    }
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    if (pageName == QStringLiteral("AlertsPreview")) {
        alerts = std::make_unique<VexloComponents::AlertsPreview>(main);
        view.setInitialProperties(alerts->properties());
        size = QSize(1280, 860);
    }
    view.setSource(QUrl(QStringLiteral("qrc:/VexloComponents/qml/%1.qml").arg(pageName)));
    if (view.status() != QQuickView::Ready) {
        std::fprintf(stderr, "no page %s\n", qPrintable(pageName));
        return 1;
    }
    if (const auto* root = view.rootObject(); !alerts && root != nullptr && root->implicitWidth() > 0) {
        size = QSize(static_cast<int>(root->implicitWidth()), static_cast<int>(root->implicitHeight()));
    }
    view.resize(size);
    view.show();
    if (!parser.isSet(screenshot)) {
        return QGuiApplication::exec();
    }
    const QString file = parser.value(screenshot);
    VexloComponents::savePictureAndQuit(view, file);
    const int status = QGuiApplication::exec();
    // The report of this command-line tool; a failure goes to standard error.
    std::fprintf(status == 0 ? stdout : stderr, "%s %s\n", status == 0 ? "saved" : "not saved", qPrintable(file));
    return status;
}

} // namespace

// A QML warning while the preview ran fails it, its pictures saved or not.
int main(int argc, char* argv[])
{
    TestSupport::QmlWarningWatch warnings;
    return warnings.exitStatus(runPreview(argc, argv));
}
