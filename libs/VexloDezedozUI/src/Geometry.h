#pragma once

#include <QObject>
#include <QPointF>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// The numbers the kit's views derive from their inputs (lengths in points), so QML binds to
/// results instead of computing them.
/// Thread contract: GUI thread (created by the QML engine).
class Geometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Geometry(QObject* parent = nullptr);

    /// The progress fill on a `width`-long track; `value` may be undefined (no progress).
    Q_INVOKABLE [[nodiscard]] double progressFill(double width, const QVariant& value, double total) const;
    /// The tooltip arrow's three corners for a box `width` wide (y down, tip above the box).
    Q_INVOKABLE [[nodiscard]] QVariantList tooltipArrow(double width) const;
    /// The busy ring in a box: { centerX, centerY, radius, startAngle, sweepAngle } in degrees.
    Q_INVOKABLE [[nodiscard]] QVariantMap radialArc(double width, double height) const;
    /// For each option the position of the first equal option.
    Q_INVOKABLE [[nodiscard]] QVariantList listSelectionRows(const QStringList& options) const;
    /// The integers min...max, both included; nothing for a reversed range.
    Q_INVOKABLE [[nodiscard]] QVariantList pickerOptions(qint64 min, qint64 max) const;
    /// The position of `value` in min...max, or -1 when it is outside.
    Q_INVOKABLE [[nodiscard]] int pickerIndex(qint64 min, qint64 max, qint64 value) const;
    /// `length` scaled by `factor` (the circle-animation button's 1.8 ring, half sizes).
    Q_INVOKABLE [[nodiscard]] double scaled(double length, double factor) const { return length * factor; }
    /// The scrolled distance: outer edge minus inner edge.
    Q_INVOKABLE [[nodiscard]] double scrollOffset(double outerEdge, double innerEdge) const;
    /// Where a move-and-fade transition starts (insertion) or ends (removal), relative to the
    /// item's place: kind 0 enters from the bottom and leaves to the top, kind 1 the reverse,
    /// kind 2 enters from the leading side and leaves to the trailing side.
    Q_INVOKABLE [[nodiscard]] double transitionOffset(int kind, bool removal, double distance) const;
    /// Opacity for a lateral animation amount (1 - amount) and its offset (amount x offsetX).
    Q_INVOKABLE [[nodiscard]] double lateralOpacity(double amount) const { return 1.0 - amount; }
    Q_INVOKABLE [[nodiscard]] double lateralOffset(double amount, double offsetX) const { return amount * offsetX; }
};
