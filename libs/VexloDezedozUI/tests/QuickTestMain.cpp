// The UI kit's Qt Quick tests; each engine's QML warnings fail the run.

#include <QObject>
#include <QQmlEngine>
#include <QtQuickTest>

#include "TestSupport/QmlWarnings.h"

namespace {

class Setup : public QObject {
    Q_OBJECT

public:
    explicit Setup(TestSupport::QmlWarningWatch& warnings) : m_warnings(warnings) {}

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) { m_warnings.watch(*engine); }

private:
    TestSupport::QmlWarningWatch& m_warnings;
};

} // namespace

int main(int argc, char** argv)
{
    TestSupport::QmlWarningWatch warnings;
    Setup setup(warnings);
    return warnings.exitStatus(quick_test_main_with_setup(argc, argv, "VexloDezedozUI", nullptr, &setup));
}

#include "QuickTestMain.moc"
