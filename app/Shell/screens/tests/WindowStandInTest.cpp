#include <array>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QPoint>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include "Domain/Monitor.h"
#include "Domain/NetworkPathSource.h"
#include "LinksMenuModel.h"
#include "LoadAppContentScreenModel.h"
#include "MainScreenModel.h"
#include "Shell/AppState.h"
#include "Shell/LoadAppContentViewModel.h"
#include "ShellStringTable.h"
#include "support/ContextFixture.h"

Q_IMPORT_QML_PLUGIN(VexloShellPlugin)
Q_IMPORT_QML_PLUGIN(VexloComponentsPlugin)

namespace VexloShell {
namespace {

using VexloContainers::testing::ContextFixture;

constexpr QSize windowSize{1280, 800};

/// Where two pictures of the window differ by more than rounding (two levels in a channel): the
/// box around those pixels, empty when none do.
QRect differing(const QImage& first, const QImage& second)
{
    QRect box;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const QColor a = first.pixelColor(x, y);
            const QColor b = second.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) > 2 || std::abs(a.green() - b.green()) > 2 ||
                std::abs(a.blue() - b.blue()) > 2) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

/// Whether anything but the ground at `ground` is drawn in `box`.
bool drawnIn(const QImage& image, const QRect& box, QPoint ground)
{
    const QRgb plain = image.pixel(ground);
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (image.pixel(x, y) != plain) {
                return true;
            }
        }
    }
    return false;
}

/// The window with `component` made as its content from `properties`, pictured.
QImage picture(QQuickWindow& window, QQmlComponent& component, const QVariantMap& properties)
{
    std::unique_ptr<QQuickItem> content(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
    if (content == nullptr) {
        ADD_FAILURE() << component.errorString().toStdString();
        return {};
    }
    content->setParentItem(window.contentItem());
    content->setSize(window.size());
    return window.grabWindow().convertToFormat(QImage::Format_RGB32);
}

// The window shows its stand-in until the program's content replaces it in one frame: the swap
// must change nothing but the logo's pulse, which goes on from the stand-in's. Pictured with the
// logo transparent (its pulse beginning) and opaque (half-way), where the pulse stands still for
// a moment, so the time between the two pictures changes nothing.
TEST(WindowStandInTest, TheWindowsContentFirstDrawsWhatItsStandInDrew)
{
    ContextFixture fixture;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImportPath(QStringLiteral(VEXLO_QML_IMPORT_DIR));
    ASSERT_TRUE(addStringTable(engine));

    AppStateAction appState;
    MainScreenModel mainModel(
        *fixture.context,
        std::make_shared<VexloDomain::Monitor>(std::make_unique<VexloDomain::AlwaysReachablePath>(), fixture.scheduler),
        fixture.scheduler);
    LoadAppContentScreenModel gateModel(
        std::make_shared<LoadAppContentViewModel>(*fixture.context, appState, fixture.scheduler), fixture.scheduler);
    LinksMenuModel linksModel([](std::string_view key) { return std::string(key); }, [](const QUrl&) {});
    // A notice (the keychain in memory keeps secrets for this run only) takes room of its own.
    mainModel.dismissNotice();
    fixture.run();
    ASSERT_EQ(mainModel.notice(), QString());
    ASSERT_EQ(mainModel.content(), MainScreenModel::Loading);
    QObject signInModel;
    QObject appVersionModel;

    QQmlComponent standIn(
        &engine, QUrl::fromLocalFile(QStringLiteral(VEXLO_SOURCE_DIR "/app/Shell/program/qml/WindowStandIn.qml")));
    QQmlComponent content(&engine, QUrl(QStringLiteral("qrc:/VexloShell/qml/WindowContent.qml")));
    ASSERT_TRUE(standIn.isReady()) << standIn.errorString().toStdString();
    ASSERT_TRUE(content.isReady()) << content.errorString().toStdString();

    QQuickWindow window;
    window.resize(windowSize);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    struct Pulse {
        std::string_view logo;
        qint64 beganAgo;
    };
    for (const auto& pulse : std::array{Pulse{"transparent", 0}, Pulse{"opaque", 1200}}) {
        SCOPED_TRACE(std::string(pulse.logo));
        const double origin = static_cast<double>(QDateTime::currentMSecsSinceEpoch() - pulse.beganAgo);
        const QImage before = picture(window, standIn, {{QStringLiteral("pulseOrigin"), origin}});
        const QImage after = picture(window, content,
                                     {{QStringLiteral("mainModel"), QVariant::fromValue(&mainModel)},
                                      {QStringLiteral("gateModel"), QVariant::fromValue(&gateModel)},
                                      {QStringLiteral("signInModel"), QVariant::fromValue(&signInModel)},
                                      {QStringLiteral("linksModel"), QVariant::fromValue(&linksModel)},
                                      {QStringLiteral("appVersionModel"), QVariant::fromValue(&appVersionModel)},
                                      {QStringLiteral("loadingPulseOrigin"), origin}});
        ASSERT_EQ(before.size(), after.size());
        ASSERT_FALSE(before.isNull());
        const QRect changed = differing(before, after);
        if (!changed.isEmpty()) {
            const QString folder = QDir::temp().filePath(QStringLiteral("window-stand-in"));
            QDir().mkpath(folder);
            (void)before.save(folder + QStringLiteral("/stand-in-%1.png").arg(QString::fromUtf8(pulse.logo.data())));
            (void)after.save(folder + QStringLiteral("/content-%1.png").arg(QString::fromUtf8(pulse.logo.data())));
        }
        EXPECT_TRUE(changed.isEmpty()) << "the swap changes the window at " << changed.x() << "," << changed.y() << " "
                                       << changed.width() << "x" << changed.height();
        // The menu row's titles and, when opaque, the logo are drawn, not only the ground.
        EXPECT_TRUE(drawnIn(before, QRect(0, 0, 200, 32), QPoint(2, 2))) << "no titles in the menu row";
        const QRect logo(QPoint(0, 0), QSize(220, 104));
        EXPECT_EQ(drawnIn(before,
                          logo.translated(QPoint(windowSize.width() / 2, 32 + (windowSize.height() - 32) / 2) -
                                          logo.center()),
                          QPoint(2, 200)),
                  pulse.beganAgo != 0);
    }
}

} // namespace
} // namespace VexloShell
