// The browser view that no screen shows: it loads its one request, and loads again when the
// request is set anew, and it stays on that request's origin. Its window is made as the web
// session's are: after the drawing context the web engine shares with Qt Quick.

#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMetaObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

#include "SharedOpenGLContext.h"
#include "TestSupport/FailOnQmlWarnings.h"
#include "TestSupport/TemporaryFolder.h"
#include "support/WebSessionWindows.h"

namespace {

using VexloWebAuthSession::testing::waitUntil;

constexpr const char* kWindowQml = R"(
import QtQuick
import VexloAuth
Window {
    property alias request: web.request
    width: 640; height: 480
    visible: true
    WebView { id: web; anchors.fill: parent }
}
)";

class WebViewTest : public ::testing::Test {
protected:
    QUrl page(const std::string& name, const std::string& title)
    {
        const auto file = m_folder.path() / (name + ".html");
        std::ofstream(file) << "<html><head><title>" << title << "</title></head><body><p>" << title
                            << "</p></body></html>";
        return QUrl::fromLocalFile(QString::fromStdString(file.string()));
    }
    // Whether the view has finished loading the page titled `title`.
    static bool shows(const QQuickItem& view, const char* title)
    {
        return !view.property("loading").toBool() && view.property("loadProgress").toInt() == 100 &&
               view.property("title").toString() == QLatin1String(title);
    }

    /// The view's window over `request`, its page loaded.
    ::testing::AssertionResult open(const QUrl& request, const char* title)
    {
        VexloWebAuthSession::ensureSharedOpenGLContext();
        m_engine.addImportPath(QStringLiteral(VEXLO_QML_IMPORT_DIR));
        QQmlComponent component(&m_engine);
        component.setData(kWindowQml, QUrl(QStringLiteral("qrc:/VexloAuthTests/WebViewWindow.qml")));
        m_window.reset(component.createWithInitialProperties({{QStringLiteral("request"), request}}));
        m_view = m_window ? m_window->findChild<QQuickItem*>(QStringLiteral("webView")) : nullptr;
        if (!m_view) {
            return ::testing::AssertionFailure() << component.errorString().toStdString();
        }
        if (!waitUntil([&] { return shows(*m_view, title); })) {
            return ::testing::AssertionFailure() << "the page did not load";
        }
        return ::testing::AssertionSuccess();
    }

    TestSupport::TemporaryFolder m_folder{"vexlo-web-view"};
    QQmlEngine m_engine;
    std::unique_ptr<QObject> m_window;
    QQuickItem* m_view = nullptr;
};

TEST_F(WebViewTest, LoadsItsRequestAndLoadsAgainWhenItIsSet)
{
    const auto first = page("first", "First page");
    ASSERT_TRUE(open(first, "First page"));
    EXPECT_EQ(m_view->property("url").toUrl(), first);

    const auto second = page("second", "Second page");
    m_window->setProperty("request", second);
    ASSERT_TRUE(waitUntil([&] { return shows(*m_view, "Second page"); }));
    EXPECT_EQ(m_view->property("url").toUrl(), second);
}

// The page in the view tries, one after the other, to leave for another page, for another site
// by a link, for a mail address and for another page in a new window; then it marks that it is
// still there. The view never leaves the page it was opened for.
TEST_F(WebViewTest, APageCannotLeaveTheOriginItWasOpenedFor)
{
    const auto first = page("first", "First page");
    const auto second = page("second", "Second page");
    ASSERT_TRUE(open(first, "First page"));

    const QString attempts = QStringLiteral(R"(
        const click = (address) => { const a = document.createElement('a'); a.href = address;
                                     document.body.appendChild(a); a.click(); };
        const steps = [
            () => { location.href = 'SECOND'; },
            () => click('http://127.0.0.1:9/elsewhere'),
            () => { location.href = 'mailto:help@vexlo.test'; },
            () => window.open('SECOND'),
            () => { document.title = 'Still here'; },
        ];
        steps.forEach((step, index) => setTimeout(step, 300 * index));
    )")
                                 .replace(QStringLiteral("SECOND"), second.toString());
    ASSERT_TRUE(QMetaObject::invokeMethod(m_view, "runJavaScript", Q_ARG(QString, attempts)));
    ASSERT_TRUE(waitUntil([&] { return shows(*m_view, "Still here"); })) << "the view left its page";
    EXPECT_EQ(m_view->property("url").toUrl(), first);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TestSupport::failTestsOnQmlWarnings();
    // The web engine draws into a real window: the test run's xvfb display when there is one.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("DISPLAY") ? "xcb" : "offscreen");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
