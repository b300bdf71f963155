/*
 * Follows a single press through the events a view sends in. After press(), whichever comes first
 * of a move too far, a release or the elapsed hold ends it, and only the last emits triggered.
 * There is no clock here: the view's timer decides when holdElapsed() is called.
 */
#include "LongPressGesture.h"

#include <algorithm>
#include <cmath>

#include <QLineF>

LongPressGesture::LongPressGesture(QObject* parent) : QObject(parent) {}

void LongPressGesture::setMinimumDuration(double seconds)
{
    // NaN, infinite and negative durations become 0, so holdInterval() converts only finite
    // numbers.
    if (!std::isfinite(seconds) || seconds < 0) {
        seconds = 0;
    }
    if (seconds == m_minimumDuration) {
        return;
    }
    // Read before the change, as the interval is derived from the duration. Going from 2.0 to
    // 2.0004 seconds stays at 2000 ms, so only the duration is signalled.
    const int interval = holdInterval();
    m_minimumDuration = seconds;
    emit minimumDurationChanged();
    if (holdInterval() != interval) {
        emit holdIntervalChanged();
    }
}

void LongPressGesture::setMaximumDistance(double points)
{
    if (points == m_maximumDistance) {
        return;
    }
    m_maximumDistance = points;
    emit maximumDistanceChanged();
}

int LongPressGesture::holdInterval() const
{
    // The cap of 24 hours, 86400000 ms, keeps the result within int.
    return static_cast<int>(std::min(m_minimumDuration * 1000.0, 24.0 * 3600.0 * 1000.0));
}

void LongPressGesture::press(double x, double y)
{
    m_start = QPointF(x, y);
    m_done = false;
    setPressing(true);
}

void LongPressGesture::move(double x, double y)
{
    // With the default 44 points, a move of 30 across and 40 down is 50 away and ends the press;
    // exactly 44 still holds.
    if (m_pressing && QLineF(m_start, QPointF(x, y)).length() > m_maximumDistance) {
        m_done = true; // abandoned: this press can no longer trigger
        setPressing(false);
    }
}

void LongPressGesture::release()
{
    m_done = true;
    setPressing(false);
}

void LongPressGesture::holdElapsed()
{
    // A timer that fires after a release or an abandoned press has no effect.
    if (!m_pressing || m_done) {
        return;
    }
    // The press is closed before any signal goes out, so a handler that calls back in cannot
    // trigger it twice.
    m_done = true;
    setPressing(false);
    emit triggered();
}

void LongPressGesture::setPressing(bool pressing)
{
    if (pressing == m_pressing) {
        return;
    }
    m_pressing = pressing;
    emit pressingChanged();
}
