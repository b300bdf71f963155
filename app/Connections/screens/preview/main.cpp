// connections-preview: the synchronisation banner in a window of its own, for a rider whose
// Strava account is not linked (the networks answer at once, nothing is sent anywhere).
// `--screenshot FILE` saves a picture once drawn, then quits (status 1 when it cannot).

#include <memory>

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QUrl>
#include <QtQml/QQmlExtensionPlugin>

#include "ComponentsStringTable.h"
#include "ConnectSectionModel.h"
#include "Connections/ConnectSection.h"
#include "Connections/ThirdPartiesViewModel.h"
#include "ConnectionsStringTable.h"
#include "DispatchQt/QtMainLoopScheduler.h"
#include "Foundation/UserDefaults.h"
#include "PreviewPicture.h"
#include "RouteShareLib/ThirdPartiesNetworksManagerProtocol.h"
#include "TestSupport/QmlWarnings.h"
#include "VexloDezedozUI/RendererChoice.h"

Q_IMPORT_QML_PLUGIN(VexloConnectionsPlugin)
Q_IMPORT_QML_PLUGIN(VexloComponentsPlugin)

namespace {

/// Networks that answer every status question at once: nothing linked.
class UnlinkedNetworks final : public RouteShareLib::ThirdPartiesNetworksManagerProtocol {
public:
    void setDelegate(std::weak_ptr<RouteShareLib::ThirdPartiesNetworksManagerDelegate> delegate) override
    {
        m_delegate = std::move(delegate);
    }
    void requestAuth(const RouteShareLib::ThirdPartiesNetworksUser&, std::int64_t, const std::string&,
                     const std::string&, std::weak_ptr<VexloApiUser::PresentationContextProviding>,
                     RouteShareLib::ThirdPartiesAvalilableNetworks) override
    {}
    void completeAuthentication(const std::string&, const RouteShareLib::ThirdPartiesNetworksUser&,
                                RouteShareLib::ThirdPartiesAvalilableNetworks) override
    {}
    void getStatus(const RouteShareLib::ThirdPartiesNetworksUser&,
                   RouteShareLib::ThirdPartiesAvalilableNetworks) override
    {
        if (auto delegate = m_delegate.lock()) {
            delegate->onNetworkStatus(false);
        }
    }
    void deauthenticate(const RouteShareLib::ThirdPartiesNetworksUser&,
                        RouteShareLib::ThirdPartiesAvalilableNetworks) override
    {}

private:
    std::weak_ptr<RouteShareLib::ThirdPartiesNetworksManagerDelegate> m_delegate;
};

int runPreview(int argc, char* argv[])
{
    // The renderer the program picks on this machine, so what the preview draws is what it draws.
    VexloDezedozUI::applyRendererChoice();
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QStringLiteral("Save a picture and quit."),
                                        QStringLiteral("file"));
    parser.addOption(screenshot);
    parser.process(app);

    DispatchQt::QtMainLoopScheduler main;
    auto service = VexloDomain::ThridPartiesService::create({nullptr, std::make_shared<UnlinkedNetworks>(), {}},
                                                            RouteShareLib::ThirdPartiesNetworksUser("preview", "ABC"));
    VexloConnections::ConnectSectionModel banner(
        std::make_shared<VexloConnections::ConnectSection>(Foundation::UserDefaults::makeInMemory()),
        std::make_unique<VexloConnections::ThirdPartiesScreenModel>(
            std::make_shared<VexloConnections::ThirdPartiesViewModel>(service), main),
        main);

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral(VEXLO_QML_IMPORT_DIR));
    if (!VexloComponents::addStringTable(*view.engine()) || !VexloConnections::addStringTable(*view.engine())) {
        return 1;
    }
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&banner)}});
    view.setSource(QUrl(QStringLiteral("qrc:/VexloConnections/qml/ConnectionsPreview.qml")));
    if (view.status() != QQuickView::Ready) {
        return 1;
    }
    view.resize(900, 220);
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
