/*
 * Turns layout results into values QML can hold: plain numbers, lists of points or rows, and a map
 * with named entries. Most of the arithmetic is passed to the functions in LayoutMath; what is
 * added here is the handling of undefined values, the change from degrees to radians and the signs
 * of transition offsets. The object keeps no state, so each call depends on its arguments alone
 * and the calls can come in any order.
 */
#include "Geometry.h"

#include <algorithm>
#include <numbers>

#include "VexloDezedozUI/LayoutMath.h"

namespace V = VexloDezedozUI;

Geometry::Geometry(QObject* parent) : QObject(parent) {}

double Geometry::progressFill(double width, const QVariant& value, double total) const
{
    std::optional<double> amount;
    // An undefined or null value, or one that does not convert to a number, leaves the amount
    // empty, which the fill counts as 0.
    if (value.isValid() && !value.isNull()) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok) {
            amount = number;
        }
    }
    return V::progressFillWidth(width, amount, total);
}

QVariantList Geometry::tooltipArrow(double width) const
{
    QVariantList points;
    for (const auto& point : V::tooltipArrowPoints(width)) {
        points.append(QPointF(point.x, point.y));
    }
    return points;
}

QVariantMap Geometry::radialArc(double width, double height) const
{
    // A 40 by 40 box gives centre 20, 20, radius 18 and endRadians of about 5.59. A width below 4
    // makes the computed radius negative, so it is held at 0 in the map.
    const auto arc = V::radialArc({width, height});
    return {{QStringLiteral("centerX"), arc.center.x},
            {QStringLiteral("centerY"), arc.center.y},
            {QStringLiteral("radius"), std::max(0.0, arc.radius)},
            {QStringLiteral("startAngle"), arc.startAngleDegrees},
            {QStringLiteral("sweepAngle"), arc.endAngleDegrees - arc.startAngleDegrees},
            {QStringLiteral("startRadians"), arc.startAngleDegrees * std::numbers::pi / 180.0},
            {QStringLiteral("endRadians"), arc.endAngleDegrees * std::numbers::pi / 180.0}};
}

QVariantList Geometry::listSelectionRows(const QStringList& options) const
{
    std::vector<std::string> values;
    values.reserve(static_cast<std::size_t>(options.size()));
    for (const auto& option : options) {
        values.push_back(option.toStdString());
    }
    QVariantList rows;
    // Equal options share a row: a, b, a gives 0, 1, 0.
    for (const int row : V::listSelectionRows(values)) {
        rows.append(row);
    }
    return rows;
}

QVariantList Geometry::pickerOptions(qint64 min, qint64 max) const
{
    QVariantList options;
    for (const auto value : V::pickerOptions(min, max)) {
        // The cast fixes the stored type as LongLong, whichever built-in type std::int64_t is on
        // the platform.
        options.append(QVariant::fromValue(static_cast<qlonglong>(value)));
    }
    return options;
}

int Geometry::pickerIndex(qint64 min, qint64 max, qint64 value) const
{
    // After this check value - min cannot be negative, which the unsigned subtraction below relies
    // on.
    if (min > max || value < min || value > max) {
        return -1;
    }
    const auto options = V::pickerOptions(min, max);
    // Subtracting as unsigned avoids signed overflow when the range is wider than int64 can hold;
    // min -5 and value 3 give 8.
    const auto offset = static_cast<std::size_t>(static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(min));
    // The list is capped, so a value inside a long range can still have no row: 150000 in
    // 0...200000 gives -1.
    return offset < options.size() ? static_cast<int>(offset) : -1;
}

double Geometry::scrollOffset(double outerEdge, double innerEdge) const
{
    return V::scrollOffset(outerEdge, innerEdge);
}

// Only the sign is chosen here, the axis is not part of the result. With distance 30, kind 0
// starts at 30 and ends at -30; kind 1 and the default start at -30 and end at 30.
double Geometry::transitionOffset(int kind, bool removal, double distance) const
{
    switch (kind) {
    case 0: // from the bottom, out to the top
        return removal ? -distance : distance;
    case 1: // from the top, out to the bottom
        return removal ? distance : -distance;
    default: // from the leading side, out to the trailing side
        return removal ? distance : -distance;
    }
}
