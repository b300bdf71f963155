import QtQuick
import VexloDezedozUI

// The questionnaire's left half: the intro video the program hands over (black without one) and,
// over it in the middle, the logo in white, `logoWidth` wide at its own proportions, whether the
// video plays or not.
Rectangle {
    id: root

    /// The intro video's view, when the program hands one over.
    property Component introVideo: null
    property real logoWidth: width

    color: Theme.black

    Loader {
        objectName: "parqIntroVideo"
        anchors.fill: parent
        active: root.introVideo !== null
        sourceComponent: root.introVideo
    }
    VexloImage {
        objectName: "parqLogo"
        anchors.centerIn: parent
        width: root.logoWidth
        // Drawn to its width only, so its height follows the picture's proportions.
        sourceSize: Qt.size(width, 0)
        name: "logo"
        contentMode: VexloImage.Fill
        foregroundColor: Theme.white
    }
}
