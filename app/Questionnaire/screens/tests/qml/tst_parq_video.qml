import QtQuick
import QtTest
import VexloDezedozUI
import VexloQuestionnaire

// The questionnaire's left half: the logo stands over the intro video while it plays, as over the
// black ground without one, at the width it is given and its own proportions.
Item {
    id: scene
    width: 600
    height: 700

    // A stand-in for the playing video: a picture that keeps changing.
    Component {
        id: playingVideo
        Rectangle {
            objectName: "playingVideo"
            color: Theme.primaryVexlo
            SequentialAnimation on color {
                running: true
                loops: Animation.Infinite
                ColorAnimation { to: Theme.zone5; duration: 400 }
                ColorAnimation { to: Theme.primaryVexlo; duration: 400 }
            }
        }
    }

    PARQVideo {
        id: half
        width: 480
        height: 600
        logoWidth: 480
    }

    TestCase {
        name: "PARQVideo"
        when: windowShown

        function isWhite(pixel) {
            return pixel.r > 0.9 && pixel.g > 0.9 && pixel.b > 0.9
        }

        function test_logoOverTheVideo_data() {
            return [
                { tag: "a playing video", video: playingVideo },
                { tag: "no video", video: null },
            ]
        }

        function test_logoOverTheVideo(data) {
            half.introVideo = data.video
            const logo = findChild(half, "parqLogo")
            verify(logo !== null)
            tryCompare(logo, "status", Image.Ready)
            if (data.video !== null) {
                const video = findChild(half, "playingVideo")
                verify(video !== null && video.visible)
            }
            verify(logo.visible)
            // The whole width it is given; the square picture as high; in the middle.
            compare(logo.width, 480)
            compare(logo.height, 480)
            compare(logo.x, 0)
            compare(logo.y, 60)

            // Drawn over the video: the ring's top is white, the middle shows what lies beneath.
            const picture = grabImage(half)
            verify(isWhite(picture.pixel(240, 98)), "the logo's ring")
            verify(!isWhite(picture.pixel(240, 300)), "the ground inside the ring")
        }

        function test_logoFollowsItsWidth() {
            const logo = findChild(half, "parqLogo")
            half.logoWidth = 300
            tryCompare(logo, "height", 300)
            compare(logo.width, 300)
            half.logoWidth = 480
            tryCompare(logo, "height", 480)
        }

        function cleanup() {
            half.introVideo = null
            half.logoWidth = 480
        }
    }
}
