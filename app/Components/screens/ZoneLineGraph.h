#pragma once

#include <vector>

#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "Components/GraphPoints.h"

class QPainter;

namespace VexloComponents {

/// The zone line graph, the one drawing of a class's profile that the workout strip, the
/// catalogue's class cell and the class detail's header place: a stepped line, each run at its
/// level and in its zone's colour, the jumps faint grey beneath (`LineGraphicsColor`). The
/// encoded graph is decoded when it is set; the segments follow the item's size. Its implicit
/// height is five line widths, the band every user gives it.
/// Thread contract: the GUI thread (painted on the scene graph's thread as Qt Quick does).
class ZoneLineGraph : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    /// The class's encoded graph (five decimal places).
    Q_PROPERTY(QString polyline READ polyline WRITE setPolyline NOTIFY polylineChanged)
    /// The stroke width and the height of one level.
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)
    /// How many corners the graph has: 0 when the text does not decode.
    Q_PROPERTY(int pointCount READ pointCount NOTIFY pointCountChanged)

public:
    explicit ZoneLineGraph(QQuickItem* parent = nullptr);

    [[nodiscard]] QString polyline() const { return m_polyline; }
    void setPolyline(const QString& polyline);
    [[nodiscard]] qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal lineWidth);
    [[nodiscard]] int pointCount() const { return static_cast<int>(m_points.size()); }

    void paint(QPainter* painter) override;

signals:
    void polylineChanged();
    void pointCountChanged();
    void lineWidthChanged();

private:
    QString m_polyline;
    qreal m_lineWidth = 4;
    std::vector<GraphPoint> m_points;
};

} // namespace VexloComponents
