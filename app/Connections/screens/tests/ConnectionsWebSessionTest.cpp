// Linking and unlinking Strava from the connections screen's model through the program's real
// browser session (QtWebEngine, under xvfb) on the local service's consent page, in this process.

#include <memory>

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "Connections/ThirdPartiesViewModel.h"
#include "Dispatch/DispatchQueue.h"
#include "DispatchQt/QtMainLoopScheduler.h"
#include "Domain/Deployment.h"
#include "Foundation/UserDefaults.h"
#include "RouteShareLib/RequestSender.h"
#include "RouteShareLib/ThirdPartiesNetworksAPI.h"
#include "RouteShareLib/ThirdPartiesNetworksManager.h"
#include "TestSupport/LocalService.h"
#include "ThirdPartiesScreenModel.h"
#include "VexloWebAuthSession/WebEngineAuthenticationSession.h"
#include "support/WebSessionWindows.h"

namespace VexloConnections {
namespace {

using TestSupport::LocalService;
using VexloWebAuthSession::testing::loadedPage;
using VexloWebAuthSession::testing::sessionWindow;
using VexloWebAuthSession::testing::waitUntil;

constexpr const char* kRiderUuid = "4D88BCEC-8EC9-5460-B148-4797504B0703";

// Every test gets its own manager, service and screen, but the local service, the standard
// defaults and the standard deployment are shared by the whole process. What one test leaves
// linked on the local service, the next one would find.
class ConnectionsWebSessionTest : public ::testing::Test {
protected:
    // The environment and the deployment are set before anything is built, and the screen comes
    // last because it reads the service. The fatal assertions stop the set-up at the first
    // failure, and the test's body is then not run.
    void SetUp() override
    {
        auto& local = LocalService::shared();
        (void)Foundation::UserDefaults::standard()->set("ENVIRONMENT_SELECTED", std::string("LOCALHOST"));
        auto deployment = VexloDomain::Deployment::fromFile(VEXLO_SOURCE_DIR "/resources/deployment.json");
        ASSERT_TRUE(deployment.has_value());
        VexloDomain::Deployment::setStandard(std::make_shared<const VexloDomain::Deployment>(std::move(*deployment)));
        const auto address = Foundation::Url::parse(local.baseUrl()).value();
        // The last argument is the host that the authorisation page is opened on. It is given as
        // host and port of the local service, so the browser stays on this machine and does not go
        // to the public Strava page.
        auto manager = RouteShareLib::ThirdPartiesNetworksManager::create(
            std::make_shared<RouteShareLib::ThirdPartiesNetworksAPI>(
                std::make_shared<const RouteShareLib::RequestSender>()),
            local.baseUrl(), VexloWebAuthSession::makeWebEngineAuthenticationSessions(),
            Dispatch::DispatchQueue::main(), address.host() + ":" + std::to_string(address.port().value()));
        service = VexloDomain::ThridPartiesService::create(
            {nullptr, std::move(manager), {}},
            RouteShareLib::ThirdPartiesNetworksUser(local.accessToken(TestSupport::kRider, TestSupport::kRiderPassword),
                                                    kRiderUuid));
        screen = std::make_unique<ThirdPartiesScreenModel>(std::make_shared<ThirdPartiesViewModel>(service),
                                                           Dispatch::DispatchQueue::main());
        // The first answers come over HTTP, so the main loop must turn until they are in. The
        // tests can then read isConnected at once as a settled state.
        ASSERT_TRUE(waitUntil([this] { return !screen->isLoading(); }));
    }
    void TearDown() override
    {
        // No answer may come after the main queue's binding has gone.
        (void)waitUntil([this] { return !screen->isLoading(); });
        // The screen goes before its service is torn down, so no closing state of the service
        // reaches a model that is being destroyed.
        screen.reset();
        service->tearDown();
    }

    // Members are destroyed in reverse order, so the binding is released before the loop it points
    // the main queue at.
    DispatchQt::QtMainLoopScheduler mainLoop;
    Dispatch::MainQueueBinding binding = Dispatch::DispatchQueue::bindMain(mainLoop).value();
    std::shared_ptr<VexloDomain::ThridPartiesService> service;
    std::unique_ptr<ThirdPartiesScreenModel> screen;
};

TEST_F(ConnectionsWebSessionTest, TheRiderAuthorisesOnTheNetworksPageThenUnlinks)
{
    // The test needs an unlinked rider at its start, and it unlinks again at its end, so the tests
    // can run in either order.
    ASSERT_FALSE(screen->isConnected());
    screen->toggleConnection();
    // The window appears and loads asynchronously. The script below needs a page that is already
    // loaded, or it would find no button to press.
    ASSERT_TRUE(waitUntil([] { return loadedPage() != nullptr; }));
    // The rider presses the page's Authorize button.
    ASSERT_TRUE(QMetaObject::invokeMethod(
        loadedPage(), "runJavaScript",
        Q_ARG(QString, QStringLiteral("document.querySelector('button[value=authorize]').click()"))));
    // Both conditions are needed: the link can only be judged when no request is still running.
    ASSERT_TRUE(waitUntil([this] { return screen->isConnected() && !screen->isLoading(); }));
    EXPECT_TRUE(waitUntil([] { return sessionWindow() == nullptr; }));
    EXPECT_TRUE(screen->alertMessage().isEmpty());

    // The same call as before now unlinks, because the model chooses the direction from the state
    // it holds. No browser page is waited for this time.
    screen->toggleConnection();
    ASSERT_TRUE(waitUntil([this] { return !screen->isConnected() && !screen->isLoading(); }));
    EXPECT_TRUE(screen->alertMessage().isEmpty());
}

TEST_F(ConnectionsWebSessionTest, ClosingTheBrowserLinksNothingAndTheButtonWorksAgain)
{
    ASSERT_FALSE(screen->isConnected());
    screen->toggleConnection();
    ASSERT_TRUE(waitUntil([] { return loadedPage() != nullptr; }));
    // The rider gives no answer on the page, so the session has to end by the closing of its
    // window alone.
    sessionWindow()->close();
    ASSERT_TRUE(waitUntil([this] { return !screen->isLoading(); }));
    EXPECT_FALSE(screen->isConnected());
    // Closing the window counts as a failed link and is told to the rider, unlike the successful
    // path, which leaves the alert empty.
    EXPECT_FALSE(screen->alertMessage().isEmpty());
    EXPECT_EQ(screen->buttonLook(), ThirdPartiesScreenModel::Connect);
}

} // namespace
} // namespace VexloConnections

// The program has its own main because the windows need a QGuiApplication that lives through all
// the tests.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Qt reads the platform name when the application object is built, so it must be set before
    // that. With a display, such as the one xvfb gives, it is xcb, otherwise offscreen; a value
    // set by the caller is overwritten.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("DISPLAY") ? "xcb" : "offscreen");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
