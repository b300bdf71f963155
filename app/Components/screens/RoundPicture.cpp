#include "RoundPicture.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QBrush>
#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QScreen>

#include "Reactive/WhileAlive.h"

namespace VexloComponents {

namespace {
// Without a GUI application (a test of the models alone) there are no screens: one pixel a point.
qreal largestDevicePixelRatio()
{
    qreal ratio = 1.0;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return ratio;
    }
    for (const QScreen* screen : QGuiApplication::screens()) {
        ratio = std::max(ratio, screen->devicePixelRatio());
    }
    return ratio;
}
} // namespace

QImage roundPicture(const QImage& picture)
{
    if (picture.isNull()) {
        return {};
    }
    const int side = std::min(picture.width(), picture.height());
    const QRect square((picture.width() - side) / 2, (picture.height() - side) / 2, side, side);
    QImage round(side, side, QImage::Format_ARGB32_Premultiplied);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    // The picture as the fill of an ellipse: its edge is smoothed, which a clip path's is not.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(picture.copy(square)));
    painter.drawEllipse(QRectF(0, 0, side, side));
    painter.end();
    return round;
}

QImage decodedSquare(std::string_view bytes, int side)
{
    if (side <= 0) {
        return {};
    }
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The header's size is enough to pick the square and the scale; the decoder then makes only
    // those pixels (or, for a format that cannot, cuts and scales what it decoded).
    const QSize whole = reader.size();
    if (!whole.isValid()) {
        return {};
    }
    const int squareSide = std::min(whole.width(), whole.height());
    reader.setClipRect(
        QRect((whole.width() - squareSide) / 2, (whole.height() - squareSide) / 2, squareSide, squareSide));
    if (squareSide > side) {
        reader.setScaledSize(QSize(side, side));
    }
    return reader.read();
}

QUrl roundPictureAddress(std::string_view bytes, int side)
{
    const QImage round = roundPicture(decodedSquare(bytes, side));
    if (round.isNull()) {
        return {};
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    round.save(&buffer, "PNG");
    return QUrl(QStringLiteral("data:image/png;base64,%1").arg(QString::fromLatin1(png.toBase64())));
}

RoundPicture::RoundPicture(Deliver deliver, Dispatch::Scheduler& main, Dispatch::Scheduler& pool, int shownSide)
    : m_latest(std::make_shared<std::atomic<std::uint64_t>>(0)),
      m_deliver(std::make_shared<Deliver>(std::move(deliver))), m_main(main), m_pool(pool), m_shownSide(shownSide)
{}

RoundPicture::~RoundPicture() = default;

void RoundPicture::make(std::string bytes)
{
    const auto request = ++*m_latest;
    // The screens are the UI thread's to read; the pool gets the side in pixels.
    const int side = static_cast<int>(std::ceil(m_shownSide * largestDevicePixelRatio()));
    // Decoding a camera-sized avatar takes tens of milliseconds: never on the UI thread. What
    // arrives on the main queue finds the maker through a weak reference: gone, it delivers
    // nothing.
    (void)m_pool.schedule([latest = m_latest, deliver = std::weak_ptr<Deliver>(m_deliver), request,
                           bytes = std::move(bytes), side, main = &m_main] {
        if (latest->load() != request) {
            return;
        }
        QUrl address = roundPictureAddress(bytes, side);
        (void)main->schedule(
            Reactive::whileAlive(deliver, [latest, request, address = std::move(address)](const Deliver& shown) {
                if (shown && latest->load() == request) {
                    shown(address);
                }
            }));
    });
}

void RoundPicture::show(const std::string* bytes)
{
    if (bytes) {
        make(*bytes);
        return;
    }
    cancel();
    if (*m_deliver) {
        (*m_deliver)(QUrl());
    }
}

void RoundPicture::cancel()
{
    ++*m_latest;
}

} // namespace VexloComponents
