#include "ZoneLineGraph.h"

#include <QPainter>
#include <QPen>

#include "Components/LineGraphicsColor.h"
#include "ThemeColor.h"

namespace VexloComponents {

ZoneLineGraph::ZoneLineGraph(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitHeight(5 * m_lineWidth);
}

void ZoneLineGraph::setPolyline(const QString& polyline)
{
    if (polyline == m_polyline) {
        return;
    }
    const auto count = pointCount();
    m_polyline = polyline;
    m_points = pointsFromPolyline(polyline.toStdString());
    emit polylineChanged();
    if (pointCount() != count) {
        emit pointCountChanged();
    }
    update();
}

void ZoneLineGraph::setLineWidth(qreal lineWidth)
{
    if (lineWidth == m_lineWidth) {
        return;
    }
    m_lineWidth = lineWidth;
    setImplicitHeight(5 * m_lineWidth);
    emit lineWidthChanged();
    update();
}

void ZoneLineGraph::paint(QPainter* painter)
{
    const double w = width();
    const double h = height();
    const auto segments = LineGraphicsColor::makeSegments(m_points, w, h, m_lineWidth);
    // Runs cover the jumps where they meet: the jumps go first. The drawing's y grows upward.
    for (const auto kind : {GraphSegment::Kind::jump, GraphSegment::Kind::run}) {
        for (const auto& segment : segments) {
            if (segment.kind != kind) {
                continue;
            }
            const QColor color =
                kind == GraphSegment::Kind::jump ? QColor(142, 142, 147, 26) : themeColor(segment.color);
            QPen pen(color, m_lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(m_lineWidth);
            painter->setPen(pen);
            painter->drawLine(QPointF(segment.x1, h - segment.y1), QPointF(segment.x2, h - segment.y2));
        }
    }
}

} // namespace VexloComponents
