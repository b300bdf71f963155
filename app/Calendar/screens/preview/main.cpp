// calendar-preview: the calendar picker in a window of its own, on 15 March 1990 in en_US and
// UTC (or `--locale`, `--zone`). `--editor` opens the month and year editor, `--years` its year
// grid; `--screenshot FILE` saves a picture once drawn, then quits (status 1 when it cannot).

#include <memory>

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QUrl>
#include <QtQml/QQmlExtensionPlugin>

#include "Calendar/CustomCalendar.h"
#include "CalendarStringTable.h"
#include "CustomCalendarModel.h"
#include "DispatchQt/QtMainLoopScheduler.h"
#include "PreviewPicture.h"
#include "Reactive/Published.h"
#include "TestSupport/QmlWarnings.h"
#include "VexloDezedozUI/RendererChoice.h"

Q_IMPORT_QML_PLUGIN(VexloCalendarPlugin)

namespace {

int runPreview(int argc, char* argv[])
{
    // The renderer the program picks on this machine, so what the preview draws is what it draws.
    VexloDezedozUI::applyRendererChoice();
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QStringLiteral("Save a picture and quit."),
                                        QStringLiteral("file"));
    const QCommandLineOption locale(QStringLiteral("locale"), QStringLiteral("ICU locale."), QStringLiteral("id"),
                                    QStringLiteral("en_US"));
    const QCommandLineOption zone(QStringLiteral("zone"), QStringLiteral("Time zone."), QStringLiteral("id"),
                                  QStringLiteral("UTC"));
    const QCommandLineOption editor(QStringLiteral("editor"), QStringLiteral("Open the month and year editor."));
    const QCommandLineOption years(QStringLiteral("years"), QStringLiteral("Show the editor's years."));
    parser.addOptions({screenshot, locale, zone, editor, years});
    parser.process(app);

    DispatchQt::QtMainLoopScheduler main;
    const VexloCalendar::Calendar calendar(parser.value(locale).toStdString(), parser.value(zone).toStdString());
    Reactive::ObservableObjectPublisher owner;
    Reactive::Published<VexloCalendar::Date> date{owner, calendar.date(1990, 3, 15).value()};
    auto picker = std::make_shared<VexloCalendar::CustomCalendar>(
        VexloComponents::Binding<VexloCalendar::Date>::to(date), calendar,
        [&calendar] { return calendar.date(2026, 12, 18).value(); });
    if (parser.isSet(editor) || parser.isSet(years)) {
        picker->toggleMonthYearEditor();
    }
    if (parser.isSet(years)) {
        picker->setMonthEditor(VexloCalendar::MonthYearCalendar::Editor::year);
    }
    VexloCalendar::CustomCalendarModel model(picker, main);

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral(VEXLO_QML_IMPORT_DIR));
    if (!VexloCalendar::addStringTable(*view.engine())) {
        return 1;
    }
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}});
    view.setSource(QUrl(QStringLiteral("qrc:/VexloCalendar/qml/CalendarPreview.qml")));
    if (view.status() != QQuickView::Ready) {
        return 1;
    }
    view.resize(360, 420);
    view.show();
    if (parser.isSet(screenshot)) {
        VexloComponents::savePictureAndQuit(view, parser.value(screenshot));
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
