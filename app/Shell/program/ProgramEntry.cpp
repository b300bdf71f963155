// The program library's entry: the program's object graph behind the interface `main` holds.

#include <memory>
#include <string>

#include <QCoreApplication>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

#include "Analytics/AnalyticsInstance.h"
#include "Program.h"
#include "Shell/ApplicationLifecycle.h"
#include "VXCommDeviceFramework/VXCommDeviceBinding.h"
#include "VexloDezedozApp.h"

// The shell's QML module is linked statically. Its plugin registers itself when this library is
// loaded, before any view imports it: Qt reads the list of static QML plugins at the first import
// that looks for one, and the window's own start (Qt Quick's module, whose plugin is built in)
// makes none.
Q_IMPORT_QML_PLUGIN(VexloShellPlugin)
Q_IMPORT_QML_PLUGIN(VexloComponentsPlugin)
// The calendar picker, which the profile places.
Q_IMPORT_QML_PLUGIN(VexloCalendarPlugin)

namespace VexloShell {

namespace {

/// The object graph, then the end of what outlives it.
class LoadedProgram final : public Program {
public:
    LoadedProgram(Dispatch::Scheduler& main, QQuickView& window)
        : m_app(std::make_unique<VexloDezedozApp>(main, window))
    {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &window,
                         [] { ApplicationLifecycle::applicationWillTerminate(); });
    }

    ~LoadedProgram() override
    {
        m_app.reset();
        // The analytics outlive the program object; their network thread must not deliver a reply
        // into queues that go away with the process's statics.
        VexloAnalytics::AnalyticsInstance::process().shutdown();
        VXCommDeviceFramework::VXCommDeviceBinding::shutdown();
    }

    LoadedProgram(const LoadedProgram&) = delete;
    LoadedProgram& operator=(const LoadedProgram&) = delete;

    bool load(std::optional<double> loadingPulseOrigin) override { return m_app->load(loadingPulseOrigin); }

    void openLink(const std::string& link) override { m_app->openLink(link); }

private:
    std::unique_ptr<VexloDezedozApp> m_app;
};

} // namespace

} // namespace VexloShell

std::unique_ptr<VexloShell::Program> vexloMakeProgram(Dispatch::Scheduler& main, QQuickView& window)
{
    return std::make_unique<VexloShell::LoadedProgram>(main, window);
}
