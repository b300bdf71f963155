pragma Singleton
import QtQuick
import VexloDezedozUI

// The dashboard's own icons (reload). Asking for a name through `named` makes sure their folder is
// known to the image provider before the image loads.
QtObject {
    function named(name) {
        return name
    }

    Component.onCompleted: ImageAssets.addAssetDirectory("qrc:/VexloDashboard/icons")
}
