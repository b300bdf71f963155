// Renders the program's SVG icon into the icon theme's fixed sizes, as the desktop looks them up:
// icon-render <icon.svg> <theme folder> <size>... writes <theme folder>/<n>x<n>/apps/<name>.png.
#include <cstdio>
#include <string>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// Returns 2 for wrong arguments and 1 when reading or writing fails. Sizes are handled one at a
// time, so pictures written before a bad size stay on disk.
int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fputs("usage: icon-render <icon.svg> <theme folder> <size>...\n", stderr);
        return 2;
    }
    QGuiApplication application(argc, argv);
    const QString source = QString::fromLocal8Bit(argv[1]);
    QSvgRenderer renderer(source);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "icon-render: %s is not an SVG picture\n", argv[1]);
        return 1;
    }
    // Drops only the last suffix: "a.b.svg" gives "a.b".
    const QString name = QFileInfo(source).completeBaseName();
    for (int index = 3; index < argc; ++index) {
        bool number = false;
        const int size = QString::fromLocal8Bit(argv[index]).toInt(&number);
        // Text such as "48px" fails the conversion; the upper bound also limits the memory an
        // image takes.
        if (!number || size <= 0 || size > 1024) {
            std::fprintf(stderr, "icon-render: %s is not a size\n", argv[index]);
            return 2;
        }
        // `%2` appears twice and one arg() fills both, so 48 gives "48x48/apps" below the theme
        // folder.
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "icon-render: cannot make %s\n", qPrintable(folder));
            return 1;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, which would show wherever the icon paints
        // nothing.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        // Painting has to be finished before the image is saved.
        painter.end();
        const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "icon-render: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
