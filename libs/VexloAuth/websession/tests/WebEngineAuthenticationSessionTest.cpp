#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QStringList>
#include <QUrl>

#include "Dispatch/DispatchQueue.h"
#include "DispatchQt/QtMainLoopScheduler.h"
#include "TestSupport/LocalService.h"
#include "TestSupport/TemporaryFolder.h"
#include "VexloWebAuthSession/WebEngineAuthenticationSession.h"
#include "support/WebSessionWindows.h"

using namespace VexloWebAuthSession;
using namespace VexloWebAuthSession::testing;
using VexloApiUser::WebAuthenticationSessionError;

namespace {

// Runs the main queue until everything on it now has run, and what that posted in turn.
bool drainMainQueue()
{
    bool drained = false;
    Dispatch::DispatchQueue::main().async(
        [&drained] { Dispatch::DispatchQueue::main().async([&drained] { drained = true; }); });
    return waitUntil([&] { return drained; });
}

struct Outcome {
    std::optional<Foundation::Url> url;
    std::optional<WebAuthenticationSessionError> error;
    int calls = 0;
};

class WebSessionTest : public ::testing::Test {
protected:
    // A page of the given HTML in a file of the test's own.
    std::unique_ptr<WebEngineAuthenticationSession> make(const std::string& html)
    {
        const auto file = m_pageFolder.path() / ("page-" + std::to_string(++m_pages) + ".html");
        std::ofstream(file) << html;
        return open("file://" + file.string());
    }
    std::unique_ptr<WebEngineAuthenticationSession> open(const std::string& address)
    {
        return std::make_unique<WebEngineAuthenticationSession>(
            Foundation::Url::parse(address).value(), "vexlofitness",
            [this](std::optional<Foundation::Url> url, std::optional<WebAuthenticationSessionError> error) {
                m_outcome.url = std::move(url);
                m_outcome.error = std::move(error);
                ++m_outcome.calls;
            });
    }
    DispatchQt::QtMainLoopScheduler m_mainLoop;
    Dispatch::MainQueueBinding m_binding = Dispatch::DispatchQueue::bindMain(m_mainLoop).value();
    Outcome m_outcome;
    // The test's pages, removed with the fixture.
    TestSupport::TemporaryFolder m_pageFolder{"vexlo-web-session"};
    int m_pages = 0;
};

} // namespace

// The identity server's registration page, filled in and sent inside the session: its 302 to the
// callback scheme is caught as the outcome. (A page opened from a file could not show this: the
// web engine refuses a file page's navigation to any scheme other than file.)
TEST_F(WebSessionTest, ARegistrationOnTheServicePageEndsWithTheCallback)
{
    auto& service = TestSupport::LocalService::shared();
    auto session =
        open(service.baseUrl() + "/auth/realms/vexlo/protocol/openid-connect/registrations?client_id=vexlo-web"
                                 "&response_type=code&redirect_uri=vexlofitness%3A%2F%2FLogin&state=xyz"
                                 "&code_challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"
                                 "&code_challenge_method=S256");
    ASSERT_TRUE(session->start());
    ASSERT_TRUE(waitUntil([] { return loadedPage() != nullptr; }));
    const QString form = QStringLiteral(R"(
        const set = (name, value) => { document.querySelector('[name="' + name + '"]').value = value; };
        set('firstName', 'Ada'); set('lastName', 'Web');
        set('email', 'web-session@vexlo.test');
        set('password', 'web-password'); set('password-confirm', 'web-password');
        document.querySelector('[name="termsAccepted"]').checked = true;
        document.querySelector('button[value="register"]').click();
    )");
    ASSERT_TRUE(QMetaObject::invokeMethod(loadedPage(), "runJavaScript", Q_ARG(QString, form)));
    ASSERT_TRUE(waitUntil([&] { return m_outcome.calls > 0; }));
    ASSERT_TRUE(m_outcome.url.has_value()) << m_outcome.error->localizedDescription;
    EXPECT_FALSE(m_outcome.error.has_value());
    // The engine hands the host back lower-cased; the query is kept.
    EXPECT_EQ(m_outcome.url->scheme(), "vexlofitness");
    EXPECT_EQ(m_outcome.url->host(), "login");
    const auto callback = m_outcome.url->absoluteString();
    EXPECT_NE(callback.find("code="), std::string::npos) << callback;
    EXPECT_NE(callback.find("state=xyz"), std::string::npos) << callback;
    EXPECT_TRUE(waitUntil([] { return sessionWindow() == nullptr; }));
    EXPECT_EQ(m_outcome.calls, 1);
    // The account exists: it signs in.
    EXPECT_FALSE(service.accessToken("web-session@vexlo.test", "web-password").empty());
}

// Stands in for the desktop's handlers of URL schemes: what the engine would hand to xdg-open.
class DesktopHandlers final : public QObject {
    Q_OBJECT
public:
    explicit DesktopHandlers(const QStringList& schemes) : m_schemes(schemes)
    {
        for (const auto& scheme : m_schemes) {
            QDesktopServices::setUrlHandler(scheme, this, "open");
        }
    }
    ~DesktopHandlers() override
    {
        for (const auto& scheme : m_schemes) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
    }
    DesktopHandlers(const DesktopHandlers&) = delete;
    DesktopHandlers& operator=(const DesktopHandlers&) = delete;
    QStringList opened;

public slots:
    void open(const QUrl& url) { opened.append(url.toString()); }

private:
    QStringList m_schemes;
};

// A page in the window tries, one after the other and without a click of the rider's, what a
// hostile page would: its script sets the address to a desktop application's scheme, clicks
// links to mail and to such a scheme, frames them, opens windows on them and frames another
// site. The window stays on the identity server's page, the desktop is asked to open nothing,
// the other site is never fetched; the callback still ends the session.
TEST_F(WebSessionTest, APageCanNeitherLeaveItsOriginNorHandAnAddressToTheDesktop)
{
    auto& service = TestSupport::LocalService::shared();
    service.clearRecorded();
    DesktopHandlers desktop(
        {QStringLiteral("mailto"), QStringLiteral("madeupapp"), QStringLiteral("http"), QStringLiteral("https")});
    const std::string page = service.baseUrl() +
                             "/auth/realms/vexlo/protocol/openid-connect/auth?client_id=vexlo-fitness"
                             "&response_type=code&redirect_uri=vexlofitness%3A%2F%2Flogin&state=xyz"
                             "&code_challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM&code_challenge_method=S256";
    auto session = open(page);
    ASSERT_TRUE(session->start());
    ASSERT_TRUE(waitUntil([] { return loadedPage() != nullptr; }));
    // Another origin of the same service: loopback by another name.
    const std::string foreign =
        "http://localhost:" + service.baseUrl().substr(service.baseUrl().rfind(':') + 1) + "/legal/legal.json?foreign";
    const QString attempts = QStringLiteral(R"(
        const click = (address) => { const a = document.createElement('a'); a.href = address;
                                     document.body.appendChild(a); a.click(); };
        const frame = (address) => { const f = document.createElement('iframe'); f.src = address;
                                     document.body.appendChild(f); };
        const steps = [
            () => { location.href = 'madeupapp://open?from=script'; },
            () => click('mailto:help@vexlo.test?subject=from-script'),
            () => click('madeupapp://open?from=link'),
            () => frame('mailto:frame@vexlo.test'),
            () => frame('madeupapp://open?from=frame'),
            () => window.open('madeupapp://open?from=window'),
            () => window.open('FOREIGN'),
            () => frame('FOREIGN'),
            () => { location.href = 'vexlofitness://login?code=abc&state=xyz'; },
        ];
        steps.forEach((step, index) => setTimeout(step, 300 * index));
    )")
                                 .replace(QStringLiteral("FOREIGN"), QString::fromStdString(foreign));
    ASSERT_TRUE(QMetaObject::invokeMethod(loadedPage(), "runJavaScript", Q_ARG(QString, attempts)));
    ASSERT_TRUE(waitUntil([&] { return m_outcome.calls > 0; }));
    ASSERT_TRUE(m_outcome.url.has_value()) << m_outcome.error->localizedDescription;
    EXPECT_EQ(m_outcome.url->scheme(), "vexlofitness");
    ASSERT_TRUE(drainMainQueue());
    EXPECT_TRUE(desktop.opened.isEmpty()) << desktop.opened.join(QStringLiteral(", ")).toStdString();
    for (const auto& request : service.recorded()) {
        EXPECT_EQ(request.at("target").get<std::string>().find("foreign"), std::string::npos)
            << "the other origin was fetched: " << request.at("target").get<std::string>();
    }
    EXPECT_TRUE(waitUntil([] { return sessionWindow() == nullptr; }));
}

TEST_F(WebSessionTest, ClosingTheWindowIsACancellation)
{
    auto session = make("<p>Register</p>");
    ASSERT_TRUE(session->start());
    ASSERT_TRUE(waitUntil([] { return sessionWindow() != nullptr; }));
    sessionWindow()->close();
    ASSERT_TRUE(waitUntil([&] { return m_outcome.calls > 0; }));
    ASSERT_TRUE(m_outcome.error.has_value());
    EXPECT_EQ(m_outcome.error->code, WebAuthenticationSessionError::Code::canceledLogin);
    EXPECT_FALSE(m_outcome.url.has_value());
}

TEST_F(WebSessionTest, CancelReportsOnceAndALaterCancelNothing)
{
    auto session = make("<p>Register</p>");
    ASSERT_TRUE(session->start());
    session->cancel();
    session->cancel();
    ASSERT_TRUE(waitUntil([&] { return m_outcome.calls > 0; }));
    session.reset();
    // A second report could only come from the main queue, where the first one came from.
    ASSERT_TRUE(drainMainQueue());
    EXPECT_EQ(m_outcome.calls, 1);
    EXPECT_EQ(m_outcome.error->code, WebAuthenticationSessionError::Code::canceledLogin);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The web engine draws into a real window: the test run's xvfb display when there is one.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("DISPLAY") ? "xcb" : "offscreen");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

#include "WebEngineAuthenticationSessionTest.moc"
