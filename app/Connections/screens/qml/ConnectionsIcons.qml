pragma Singleton
import QtQuick
import VexloDezedozUI

// The connections' own artwork. Asking for a name through `named` makes sure its folder is known
// to the image provider before the image loads.
QtObject {
    function named(name) {
        return name
    }

    Component.onCompleted: ImageAssets.addAssetDirectory("qrc:/VexloConnections/icons")
}
