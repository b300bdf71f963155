#pragma once

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

/// The hold-to-confirm rule: a press that lasts `minimumDuration` seconds without moving more than
/// `maximumDistance` points from where it began triggers once. The view forwards pointer events and
/// calls `holdElapsed()` when its timer (of `holdInterval` ms, started on press) fires.
/// Thread contract: GUI thread.
class LongPressGesture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double minimumDuration READ minimumDuration WRITE setMinimumDuration NOTIFY minimumDurationChanged)
    Q_PROPERTY(double maximumDistance READ maximumDistance WRITE setMaximumDistance NOTIFY maximumDistanceChanged)
    Q_PROPERTY(int holdInterval READ holdInterval NOTIFY holdIntervalChanged)
    Q_PROPERTY(bool pressing READ pressing NOTIFY pressingChanged)

public:
    explicit LongPressGesture(QObject* parent = nullptr);

    [[nodiscard]] double minimumDuration() const { return m_minimumDuration; }
    void setMinimumDuration(double seconds);
    [[nodiscard]] double maximumDistance() const { return m_maximumDistance; }
    void setMaximumDistance(double points);
    [[nodiscard]] int holdInterval() const;
    [[nodiscard]] bool pressing() const { return m_pressing; }

    Q_INVOKABLE void press(double x, double y);
    Q_INVOKABLE void move(double x, double y);
    Q_INVOKABLE void release();
    /// The press has lasted `minimumDuration`: triggers when it is still held within reach.
    Q_INVOKABLE void holdElapsed();

signals:
    void minimumDurationChanged();
    void holdIntervalChanged();
    void maximumDistanceChanged();
    void pressingChanged();
    void triggered();

private:
    void setPressing(bool pressing);

    double m_minimumDuration = 2.0;
    double m_maximumDistance = 44.0;
    bool m_pressing = false;
    bool m_done = false;
    QPointF m_start;
};
