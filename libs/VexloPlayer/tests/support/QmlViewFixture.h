#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace VexloPlayer::testing {

inline const std::filesystem::path videoFile = VEXLO_PLAYER_TEST_VIDEO;
/// A clip long enough to be seen playing however late the test's thread looks.
inline const std::filesystem::path longVideoFile = VEXLO_PLAYER_LONG_TEST_VIDEO;
inline const std::filesystem::path screenshotFolder = VEXLO_PLAYER_SCREENSHOTS;

/// The window's own colour, which the test pattern never shows: where it shows, the view left
/// the window unfilled.
inline const QColor windowColour(0x12, 0x34, 0x56);

/// A QML view of the VexloPlayer module in its own 480x270 window.
class QmlViewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(videoFile)) {
            FAIL() << "no test video at " << videoFile
                   << " (ffmpeg was not found when building: scripts/setup installs it)";
        }
        engine.addImportPath(QStringLiteral(VEXLO_QML_IMPORT_DIR));
        std::filesystem::create_directories(screenshotFolder);
    }

    void TearDown() override
    {
        view.reset();
        window.reset();
    }

    /// Makes `qml` (a component of the VexloPlayer module) with `handle` as its `property`, and
    /// `more` initial properties.
    void show(const QString& qml, const char* property, QObject* handle, QVariantMap more = {})
    {
        window = std::make_unique<QQuickWindow>();
        window->resize(480, 270);
        window->setColor(windowColour);
        QQmlComponent component(&engine);
        component.setData(("import VexloPlayer\n" + qml + " { anchors.fill: parent }").toUtf8(), QUrl());
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        more.insert(QString::fromLatin1(property), QVariant::fromValue(handle));
        auto* object = component.createWithInitialProperties(more);
        ASSERT_NE(object, nullptr) << component.errorString().toStdString();
        view.reset(qobject_cast<QQuickItem*>(object));
        ASSERT_NE(view, nullptr);
        view->setParentItem(window->contentItem());
        window->show();
    }

    /// The intro video's view, under the veil its screens give it.
    void showIntroVideo(QObject* handle)
    {
        show(QStringLiteral("VideoPresentation"), "controller", handle,
             {{QStringLiteral("veilColor"), QColor(Qt::black)}});
    }

    [[nodiscard]] bool readyForDisplay() const { return view && view->property("readyForDisplay").toBool(); }

    [[nodiscard]] QSGRendererInterface::GraphicsApi graphicsApi() const
    {
        return window && window->rendererInterface() ? window->rendererInterface()->graphicsApi()
                                                     : QSGRendererInterface::Unknown;
    }

    /// Grabs the window into the build folder and returns the picture.
    QImage screenshot(const std::string& name)
    {
        QImage image = window->grabWindow();
        const auto path = screenshotFolder / name;
        EXPECT_TRUE(image.save(QString::fromStdString(path.string()))) << path;
        return image;
    }

    /// How many of every third pixel across and down show the window's own colour.
    [[nodiscard]] static int uncovered(const QImage& image)
    {
        int count = 0;
        for (int y = 0; y < image.height(); y += 3) {
            for (int x = 0; x < image.width(); x += 3) {
                const QColor colour = image.pixelColor(x, y);
                const bool isWindow = std::abs(colour.red() - windowColour.red()) < 6 &&
                                      std::abs(colour.green() - windowColour.green()) < 6 &&
                                      std::abs(colour.blue() - windowColour.blue()) < 6;
                count += isWindow ? 1 : 0;
            }
        }
        return count;
    }

    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> view;
};

} // namespace VexloPlayer::testing
