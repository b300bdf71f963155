/*
 * Runs a Qt Quick Test suite under a QML warning watch, so that a suite whose cases pass still
 * returns a failing status when a QML warning was collected.
 */
#include "TestSupport/QuickTests.h"

#include <utility>

#include <QObject>
#include <QQmlEngine>
#include <QtQuickTest>

#include "TestSupport/QmlWarnings.h"

namespace TestSupport {
namespace {

/// The setup object Qt's test runner calls for each engine (by the slot's name).
class EngineSetup : public QObject {
    Q_OBJECT

public:
    EngineSetup(QmlWarningWatch& warnings, std::function<void(QQmlEngine&)> prepare)
        : m_warnings(warnings), m_prepare(std::move(prepare))
    {}

public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        // Watching starts before `prepare`, so warnings that the preparation itself causes are
        // counted.
        m_warnings.watch(*engine);
        if (m_prepare) {
            m_prepare(*engine);
        }
    }

private:
    QmlWarningWatch& m_warnings;
    std::function<void(QQmlEngine&)> m_prepare;
};

} // namespace

int runQuickTests(int argc, char** argv, const char* name, std::function<void(QQmlEngine&)> prepare)
{
    // Declared before `setup`, which keeps a reference to it and so must be destroyed first.
    QmlWarningWatch warnings;
    EngineSetup setup(warnings, std::move(prepare));
    return warnings.exitStatus(quick_test_main_with_setup(argc, argv, name, nullptr, &setup));
}

} // namespace TestSupport

#include "QuickTests.moc"
