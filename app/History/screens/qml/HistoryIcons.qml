pragma Singleton
import QtQuick
import VexloDezedozUI

// The history's own icons, for views that other screens place (the dashboard's last activities).
// Asking for a name through `named` makes sure their folder is known to the image provider before
// the image loads.
QtObject {
    function named(name) {
        return name
    }

    Component.onCompleted: ImageAssets.addAssetDirectory("qrc:/VexloHistory/icons")
}
