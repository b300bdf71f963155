// components-preview: the shared controls in a window of their own. `--screenshot FILE` saves a
// picture of them once drawn, then quits (status 1 when the picture cannot be saved).

#include <cstdio>

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QTimer>
#include <QUrl>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(VexloComponentsPlugin)

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QStringLiteral("Save a picture and quit."),
                                        QStringLiteral("file"));
    parser.addOption(screenshot);
    parser.process(app);

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral(VEXLO_QML_IMPORT_DIR));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/VexloComponents/qml/ComponentsPreview.qml")));
    if (view.status() != QQuickView::Ready) {
        return 1;
    }
    view.resize(900, 520);
    view.show();
    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QTimer::singleShot(1000, &view, [&view, file] {
            const bool saved = view.grabWindow().save(file);
            std::printf("%s %s\n", saved ? "saved" : "not saved", qPrintable(file));
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    return QGuiApplication::exec();
}
