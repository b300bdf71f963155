/*
 * Checks the QML warning rules and the watch that applies them. A table of sample messages goes
 * through the classifier one by one, and the watch is then tried on a real engine that loads a
 * deliberate TypeError, on ordinary log lines, and with another message handler installed on top.
 * The watch tests share the process's one message handler, so each keeps its watch in its own
 * scope.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>
#include <QtGlobal>

#include "TestSupport/QmlWarnings.h"

namespace {

using TestSupport::QmlWarning;

// `name` becomes part of the test's name, `message` is the UTF-8 text to classify, and `expected`
// is none for a line that must pass.
struct MessageCase {
    const char* name;
    const char* message;
    QmlWarning expected;
};

// One line per kind, as Qt prints them; Qt's listed harmless lines and ordinary lines pass.
const MessageCase messageCases[] = {
    {"typeError",
     "qrc:/VexloWorkoutScreen/qml/InGameView.qml:259: TypeError: Cannot read property 'length' of undefined",
     QmlWarning::typeError},
    {"referenceError", "qrc:/VexloHistory/qml/HistoryView.qml:12: ReferenceError: header is not defined",
     QmlWarning::referenceError},
    {"cannotReadProperty", "file:///x.qml:3: Cannot read property 'name' of null", QmlWarning::cannotReadProperty},
    {"unableToAssign", "qrc:/x.qml:7:5: Unable to assign [undefined] to QString", QmlWarning::unableToAssign},
    {"bindingLoop",
     "qrc:/VexloHistory/qml/DetailActivityActions.qml:76:5: QML TrashButton: Binding loop detected "
     "for property \"icon\"",
     QmlWarning::bindingLoop},
    {"moduleNotInstalled", "qrc:/x.qml:2:1: module \"VexloMissing\" is not installed", QmlWarning::moduleNotLoaded},
    {"notAType", "qrc:/x.qml:9:5: Gauge is not a type", QmlWarning::moduleNotLoaded},
    {"pluginNotLoaded", "qrc:/x.qml:1:1: plugin cannot be loaded for module \"QtMultimedia\"",
     QmlWarning::moduleNotLoaded},
    {"missingPicture", "qrc:/x.qml:4:5: QML Image: Cannot open: qrc:/VexloHistory/icons/none.png",
     QmlWarning::missingFile},
    {"missingQmlFile", "qrc:/VexloHistory/qml/Gone.qml: No such file or directory", QmlWarning::missingFile},
    {"unmatchedHandler",
     "qrc:/VexloQuestionnaire/qml/WeeklyHoursPage.qml:23:5: QML Connections: Detected function \"onAnswersChanged\" "
     "in Connections element. This is probably intended to be a signal handler but no signal of the target matches "
     "the name.",
     QmlWarning::unmatchedHandler},
    {"secondLineDecides", "QQmlApplicationEngine failed to load component\nqrc:/x.qml:3: TypeError: x is null",
     QmlWarning::moduleNotLoaded},
    {"warningOnLaterLine", "an ordinary first line\nqrc:/x.qml:3: ReferenceError: y is not defined",
     QmlWarning::referenceError},
    {"ordinaryDebugLine", "the ride's samples: 30, the last at 29 s", QmlWarning::none},
    {"ordinaryWarning", "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'", QmlWarning::none},
    {"empty", "", QmlWarning::none},
};

// Parameterised on the table, so every row runs and reports as a test of its own.
class QmlMessageClassification : public testing::TestWithParam<MessageCase> {};

TEST_P(QmlMessageClassification, FailsOnEveryKindOfQmlWarningAndPassesOtherLines)
{
    const auto& [name, message, expected] = GetParam();
    EXPECT_EQ(TestSupport::classifyQmlMessage(QString::fromUtf8(message)), expected)
        << message << " should be " << TestSupport::nameOf(expected).toStdString();
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique,
// which is why the table's names are single words.
INSTANTIATE_TEST_SUITE_P(Messages, QmlMessageClassification, testing::ValuesIn(messageCases),
                         [](const auto& info) { return std::string(info.param.name); });

/// A QML file with a deliberate TypeError, loaded through an engine as every harness does.
void loadTypeError(QQmlEngine& engine)
{
    // The component gets its text directly and the URL only serves as its address, so no such
    // resource has to exist.
    QQmlComponent component(&engine);
    component.setData(QByteArrayLiteral("import QtQml\n"
                                        "QtObject {\n"
                                        "    property var nothing: null\n"
                                        "    property int broken: nothing.length\n"
                                        "}\n"),
                      QUrl(QStringLiteral("qrc:/planted/TypeError.qml")));
    // Creating the object evaluates its bindings, and reading `length` of null raises the
    // TypeError. The object is deleted on return, while its engine is still alive.
    const std::unique_ptr<QObject> object(component.create());
}

// The engine is not handed to watch(), so the warning has to come through the Qt message handler
// the watch installed.
TEST(QmlWarningWatch, ALoadedTypeErrorFailsTheRun)
{
    TestSupport::QmlWarningWatch watch;
    {
        // The inner scope destroys the engine before the checks, so warnings from its teardown
        // would be counted too.
        QQmlEngine engine;
        loadTypeError(engine);
    }
    // An ASSERT, because front() on an empty list below would be undefined.
    ASSERT_EQ(watch.failures().size(), 1) << watch.failures().join(u'\n').toStdString();
    EXPECT_EQ(TestSupport::classifyQmlMessage(watch.failures().front()), QmlWarning::typeError);
    EXPECT_EQ(watch.exitStatus(0), 1) << "a run that drew its screen still fails";
    EXPECT_EQ(watch.exitStatus(3), 3) << "a failure's own status is kept";
    watch.clear();
    // With the list cleared, the same watch lets status 0 through again.
    EXPECT_EQ(watch.exitStatus(0), 0);
}

TEST(QmlWarningWatch, OrdinaryMessagesPass)
{
    TestSupport::QmlWarningWatch watch;
    // Both lines go through the watch's handler; severity plays no part, so even a qWarning passes
    // when no rule matches its text.
    qDebug("an ordinary debug line");
    qWarning("an ordinary warning");
    EXPECT_TRUE(watch.failures().isEmpty());
    EXPECT_EQ(watch.exitStatus(0), 0);
}

// Holds the watch's handler while `swallow` is installed; `swallow` forwards nothing, so the watch
// gets no message by that path.
QtMessageHandler shadowed = nullptr;
void swallow(QtMsgType /*type*/, const QMessageLogContext& /*context*/, const QString& /*message*/) {}

TEST(QmlWarningWatch, SeesAnEngineWhoseMessagesAnotherHandlerTakes)
{
    TestSupport::QmlWarningWatch watch;
    // As Qt Quick Test's logger does while its cases run: it keeps messages from the handler before.
    shadowed = qInstallMessageHandler(swallow);
    {
        QQmlEngine engine;
        // With the handler path cut off, this signal connection is the one way the TypeError can
        // reach the watch.
        watch.watch(engine);
        loadTypeError(engine);
    }
    // Puts the watch's handler back before its destructor restores the one from before the watch.
    qInstallMessageHandler(shadowed);
    ASSERT_EQ(watch.failures().size(), 1);
    EXPECT_EQ(TestSupport::classifyQmlMessage(watch.failures().front()), QmlWarning::typeError);
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // A QQmlEngine needs an application object to exist first. GoogleTest has already taken its
    // own flags out of `argv` by then.
    const QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
