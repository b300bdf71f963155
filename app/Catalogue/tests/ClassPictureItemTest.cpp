#include <cmath>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSizeF>

#include "ClassPictureItem.h"

namespace {

using VexloCatalogue::ClassPictureItem;

/// What the item paints over a transparent image of its (rounded up) size.
QImage painted(ClassPictureItem& item)
{
    QImage image(int(std::ceil(item.width())), int(std::ceil(item.height())), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    item.paint(&painter);
    painter.end();
    return image;
}

// The picture's texture is painted opaque only when every pixel is covered (the scene graph then
// draws nothing behind it and does not clear it first); the scrim darkens what is under it.
TEST(ClassPictureItemTest, PaintsOpaqueOnlyWhenNothingShowsThroughAndDarkensUnderItsScrim)
{
    const QColor opaqueStart(0x3a, 0x3f, 0x4b);
    const QColor opaqueEnd(0x1b, 0x1d, 0x22);
    struct Case {
        std::string name;
        QColor start;
        QColor end;
        bool circular;
        QColor scrim;
        bool opaque;
    };
    const Case cases[] = {
        {"opaque placeholder", opaqueStart, opaqueEnd, false, Qt::transparent, true},
        {"opaque placeholder under a scrim", opaqueStart, opaqueEnd, false, QColor(0, 0, 0, 128), true},
        {"translucent placeholder end", opaqueStart, QColor(255, 255, 255, 77), false, Qt::transparent, false},
        {"cut round", opaqueStart, opaqueEnd, true, Qt::transparent, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClassPictureItem item;
        item.setPlaceholderStart(c.start);
        item.setPlaceholderEnd(c.end);
        item.setCircular(c.circular);
        item.setScrim(c.scrim);
        // A fractional size: the texture's last row and column are only partly inside.
        item.setSize(QSizeF(40.4, 30.4));
        EXPECT_EQ(item.opaquePainting(), c.opaque);

        const QImage image = painted(item);
        if (c.opaque) {
            // Nothing of an opaque texture is left unpainted, not even its edge pixels.
            for (const auto& [x, y] : {std::pair{0, 0}, std::pair{40, 30}, std::pair{40, 0}, std::pair{0, 30}}) {
                EXPECT_EQ(qAlpha(image.pixel(x, y)), 255) << x << "," << y;
            }
        }
        if (c.circular) {
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        }

        ClassPictureItem bare;
        bare.setPlaceholderStart(c.start);
        bare.setPlaceholderEnd(c.end);
        bare.setCircular(c.circular);
        bare.setSize(item.size());
        const QColor withScrim = QColor::fromRgba(image.pixel(20, 15));
        const QColor without = QColor::fromRgba(painted(bare).pixel(20, 15));
        if (c.scrim.alpha() > 0) {
            EXPECT_LT(withScrim.lightness(), without.lightness());
        } else {
            EXPECT_EQ(withScrim, without);
        }
    }
}

// In a window the item shows its own drawing (its texture), drawn anew at each size: a texture
// kept from before a resize would leave the grown part of the item empty.
TEST(ClassPictureItemTest, AWindowShowsItsDrawingAtEachSize)
{
    int argc = 1;
    char name[] = "CatalogueDetailTests";
    char* argv[] = {name, nullptr};
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    const QGuiApplication application(argc, argv);
    const QColor behind(0x12, 0x34, 0x56);
    const QColor opaque(0x3a, 0x3f, 0x4b);
    struct Case {
        std::string name;
        QColor end;
        QColor scrim;
    };
    // Opaque and translucent drawings take different textures; a veil shows the drawing is the
    // item's own and not the window's.
    const Case cases[] = {
        {"opaque", opaque, Qt::transparent},
        {"translucent", QColor(0x3a, 0x3f, 0x4b, 128), Qt::transparent},
        {"under a scrim", opaque, QColor(0, 0, 0, 128)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QQuickWindow window;
        window.setColor(behind);
        window.resize(200, 100);
        ClassPictureItem item(window.contentItem());
        item.setPlaceholderStart(opaque);
        item.setPlaceholderEnd(c.end);
        item.setScrim(c.scrim);
        item.setSize(QSizeF(50.5, 40.5));
        const QImage small = window.grabWindow();
        const QColor drawn = QColor::fromRgb(small.pixel(2, 2));
        EXPECT_NE(drawn, behind);
        if (c.scrim.alpha() > 0) {
            EXPECT_LT(drawn.lightness(), opaque.lightness());
        }
        EXPECT_EQ(QColor::fromRgb(small.pixel(150, 80)), behind);

        item.setSize(QSizeF(200, 100));
        const QImage large = window.grabWindow();
        EXPECT_NE(QColor::fromRgb(large.pixel(2, 2)), behind);
        EXPECT_NE(QColor::fromRgb(large.pixel(150, 80)), behind);
    }
}

} // namespace
