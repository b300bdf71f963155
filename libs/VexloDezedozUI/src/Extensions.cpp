#include "Extensions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QElapsedTimer>
#include <QFontMetricsF>

#include "VexloDezedozUI/DateExtensions.h"
#include "VexloDezedozUI/Durations.h"
#include "VexloDezedozUI/StringExtensions.h"

namespace V = VexloDezedozUI;

namespace {

V::Date toDate(const QDateTime& date)
{
    return V::dateFromMilliseconds(date.toMSecsSinceEpoch());
}

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

Extensions::Extensions(QObject* parent) : QObject(parent) {}

QString Extensions::timeString(qint64 seconds) const
{
    return q(V::timeString(seconds));
}
QString Extensions::timeStringMinutesAndSeconds(qint64 seconds) const
{
    return q(V::timeStringMinutesAndSeconds(seconds));
}
QString Extensions::timeStringMinutesAndSecondsComillas(qint64 seconds) const
{
    return q(V::timeStringMinutesAndSecondsComillas(seconds));
}
QString Extensions::timeStringMinutes(qint64 seconds) const
{
    return q(V::timeStringMinutes(seconds));
}
QString Extensions::wordCapitalized(const QString& text) const
{
    return q(V::wordCapitalized(text.toStdString()));
}
QString Extensions::firstCapitalized(const QString& text) const
{
    return q(V::firstCapitalized(text.toStdString()));
}
QString Extensions::localizedImageName(const QString& name) const
{
    return q(V::localizedImageName(name.toStdString()));
}
QString Extensions::stringDateMediumStyle(const QDateTime& date) const
{
    return q(V::stringDateMediumStyle(toDate(date)));
}
QString Extensions::stringDate(const QDateTime& date) const
{
    return q(V::stringDate(toDate(date)));
}
qint64 Extensions::millisecondsSince1970(const QDateTime& date) const
{
    return date.toMSecsSinceEpoch();
}
QDateTime Extensions::dateFromMilliseconds(qint64 milliseconds) const
{
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}

qint64 Extensions::monotonicNow() const
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.elapsed();
}

qint64 Extensions::millisecondsUntil(qint64 monotonicDeadline) const
{
    return std::max<qint64>(0, monotonicDeadline - monotonicNow());
}

QList<int> Extensions::alertButtons(bool hasPrimary, bool hasSecondary) const
{
    if (hasPrimary && hasSecondary) {
        return {PrimaryButton, SecondaryButton};
    }
    return {hasPrimary ? PrimaryButton : DefaultButton};
}

double Extensions::textHeight(const QString& text, double width, const QFont& font) const
{
    const QFontMetricsF metrics(font);
    const QRectF bounds(0, 0, std::max(0.0, width), std::numeric_limits<int>::max());
    return std::ceil(metrics.boundingRect(bounds, Qt::TextWordWrap, text).height());
}

double Extensions::textWidth(const QString& text, const QFont& font) const
{
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text));
}
