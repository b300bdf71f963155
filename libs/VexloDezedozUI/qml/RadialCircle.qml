import QtQuick
import VexloDezedozUI

// An open ring (0 to 320 degrees) whose colour fades in around the circle: the busy indicator.
Canvas {
    id: root

    property color color: Theme.white

    implicitWidth: 40
    implicitHeight: 40
    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const arc = Geometry.radialArc(width, height)
        if (arc.radius <= 0)
            return
        // The conical gradient runs counter-clockwise; the arc is drawn clockwise from 0, so the
        // opaque end of the gradient meets the arc's start from behind.
        const gradient = ctx.createConicalGradient(arc.centerX, arc.centerY, 0)
        gradient.addColorStop(0, root.color)
        gradient.addColorStop(1, Theme.opacity(root.color, 0))
        ctx.strokeStyle = gradient
        ctx.lineWidth = 2
        ctx.lineCap = "butt"
        ctx.beginPath()
        ctx.arc(arc.centerX, arc.centerY, arc.radius, arc.startRadians, arc.endRadians, false)
        ctx.stroke()
    }
}
