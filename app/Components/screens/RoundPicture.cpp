#include "RoundPicture.h"

#include <algorithm>
#include <utility>

#include <QBrush>
#include <QBuffer>
#include <QByteArray>
#include <QPainter>

#include "Reactive/WhileAlive.h"

namespace VexloComponents {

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

QUrl roundPictureAddress(std::string_view bytes)
{
    const QImage round = roundPicture(QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))));
    if (round.isNull()) {
        return {};
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    round.save(&buffer, "PNG");
    return QUrl(QStringLiteral("data:image/png;base64,%1").arg(QString::fromLatin1(png.toBase64())));
}

RoundPicture::RoundPicture(Deliver deliver, Dispatch::Scheduler& main, Dispatch::Scheduler& pool)
    : m_latest(std::make_shared<std::atomic<std::uint64_t>>(0)),
      m_deliver(std::make_shared<Deliver>(std::move(deliver))), m_main(main), m_pool(pool)
{}

RoundPicture::~RoundPicture() = default;

void RoundPicture::make(std::string bytes)
{
    const auto request = ++*m_latest;
    // Decoding a camera-sized avatar takes tens of milliseconds: never on the UI thread. What
    // arrives on the main queue finds the maker through a weak reference: gone, it delivers
    // nothing.
    (void)m_pool.schedule([latest = m_latest, deliver = std::weak_ptr<Deliver>(m_deliver), request,
                           bytes = std::move(bytes), main = &m_main] {
        if (latest->load() != request) {
            return;
        }
        QUrl address = roundPictureAddress(bytes);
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
