import QtQuick
import QtTest

// A deliberate TypeError for the Qt Quick test programs: their case passes, the run must fail.
TestCase {
    name: "PlantedTypeError"

    property var nothing: null
    property int broken: nothing.length

    function test_casePasses() {
        verify(true)
    }
}
