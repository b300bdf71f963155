// The browser view that no screen shows: it loads its one request, and loads again when the
// request is set anew. Its window is made as the web session's are: after the drawing context the
// web engine shares with Qt Quick.

#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QGuiApplication>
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

    TestSupport::TemporaryFolder m_folder{"vexlo-web-view"};
};

TEST_F(WebViewTest, LoadsItsRequestAndLoadsAgainWhenItIsSet)
{
    VexloWebAuthSession::ensureSharedOpenGLContext();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(VEXLO_QML_IMPORT_DIR));
    QQmlComponent component(&engine);
    component.setData(kWindowQml, QUrl(QStringLiteral("qrc:/VexloAuthTests/WebViewWindow.qml")));
    const auto first = page("first", "First page");
    std::unique_ptr<QObject> window(component.createWithInitialProperties({{QStringLiteral("request"), first}}));
    ASSERT_TRUE(window) << component.errorString().toStdString();
    auto* view = window->findChild<QQuickItem*>(QStringLiteral("webView"));
    ASSERT_NE(view, nullptr);

    ASSERT_TRUE(waitUntil([&] { return shows(*view, "First page"); }));
    EXPECT_EQ(view->property("url").toUrl(), first);

    const auto second = page("second", "Second page");
    window->setProperty("request", second);
    ASSERT_TRUE(waitUntil([&] { return shows(*view, "Second page"); }));
    EXPECT_EQ(view->property("url").toUrl(), second);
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
