import QtQuick
import VexloDezedozUI

// A circular 24-point picture and a one-line localised text dressed as a resting button of `look`.
VexloBtn {
    id: root

    property string textKey: ""
    property url imageSource: ""

    pressed: false
    fixedHeight: 56

    Row {
        spacing: 8
        Canvas {
            id: picture
            width: 24
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            Component.onCompleted: loadImage(root.imageSource)
            onImageLoaded: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.save()
                ctx.beginPath()
                ctx.arc(width / 2, height / 2, width / 2, 0, 2 * Math.PI, false)
                ctx.clip()
                if (isImageLoaded(root.imageSource))
                    ctx.drawImage(root.imageSource, 0, 0, width, height)
                ctx.restore()
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Localization.localized(root.textKey, Localization.revision)
            font: root.look.textFont
            color: Theme.opacity(root.look.textColor, 0.8)
            maximumLineCount: 1
        }
    }
}
