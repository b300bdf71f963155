// The shared controls' Qt Quick tests, with the main queue bound to Qt's loop and the module's
// string table registered as in the program.

#include <QObject>
#include <QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

#include "ComponentsStringTable.h"
#include "Dispatch/DispatchQueue.h"
#include "DispatchQt/QtMainLoopScheduler.h"
#include "TestSupport/QmlWarnings.h"

Q_IMPORT_QML_PLUGIN(VexloComponentsPlugin)

namespace {

/// What the program does for each engine before its views load; each engine's QML warnings fail
/// the run.
class Setup : public QObject {
    Q_OBJECT

public:
    explicit Setup(TestSupport::QmlWarningWatch& warnings) : m_warnings(warnings) {}

public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        m_warnings.watch(*engine);
        if (!VexloComponents::addStringTable(*engine)) {
            qFatal("the shared controls' string table cannot be read");
        }
    }

private:
    TestSupport::QmlWarningWatch& m_warnings;
};

} // namespace

int main(int argc, char** argv)
{
    DispatchQt::QtMainLoopScheduler mainLoop;
    auto binding = Dispatch::DispatchQueue::bindMain(mainLoop);
    if (!binding) {
        return 1;
    }
    TestSupport::QmlWarningWatch warnings;
    Setup setup(warnings);
    return warnings.exitStatus(quick_test_main_with_setup(argc, argv, "Components", nullptr, &setup));
}

#include "QuickTestMain.moc"
