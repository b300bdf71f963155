#include <memory>

#include <gtest/gtest.h>

#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include "ClassPictures.h"
#include "ComponentsStringTable.h"
#include "Domain/Picture.h"
#include "support/PngPicture.h"

Q_IMPORT_QML_PLUGIN(VexloCataloguePlugin)
Q_IMPORT_QML_PLUGIN(VexloComponentsPlugin)

namespace VexloCatalogue {
namespace {

// Under the software renderer the cell's face is kept as one image: a picture that arrives once
// the cell has been drawn with its placeholder is drawn in it all the same.
TEST(ClassCellViewTest, APictureThatArrivesAfterTheCellIsDrawnShowsInIt)
{
    const QString uuid = QStringLiteral("6f1c2a3b-4d5e-4f60-8172-93a4b5c6d7e8");
    ClassPictures pictures(nullptr, nullptr);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(VEXLO_QML_IMPORT_DIR));
    ASSERT_TRUE(VexloComponents::addStringTable(engine));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport VexloCatalogue\n"
                      "ClassCell { width: 400; height: 300; title: \"Ride\"; durationText: \"20'\" }",
                      QUrl(QStringLiteral("file:cell.qml")));
    std::unique_ptr<QQuickItem> cell(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
        {{QStringLiteral("pictures"), QVariant::fromValue(&pictures)}, {QStringLiteral("uuid"), uuid}})));
    ASSERT_NE(cell, nullptr) << component.errorString().toStdString();
    QQuickWindow window;
    window.resize(400, 300);
    cell->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);

    // The middle of the picture, under the cell's scrim.
    const auto middle = [&] { return QColor(window.grabWindow().pixel(200, 150)); };
    EXPECT_LT(middle().green(), 100);

    // It arrives while the cell is mostly outside the window, which it then comes into. Two
    // frames: the one that makes the cell's image, and the next.
    cell->setY(280);
    (void)window.grabWindow();
    pictures.store(ClassPictures::key(uuid, false), testing::pngPicture(QSize(64, 48), QColor(0, 255, 0)));
    (void)window.grabWindow();
    cell->setY(0);
    (void)window.grabWindow();
    const QColor shown = middle();
    EXPECT_GT(shown.green(), 100) << shown.name().toStdString();
    EXPECT_LT(shown.red(), 40) << shown.name().toStdString();
}

} // namespace
} // namespace VexloCatalogue
