pragma Singleton
import QtQuick
import VexloDezedozUI

// The catalogue's own icons (filter, sort, difficulty, language, clock). Asking for a name
// through `named` makes sure their folder is known to the image provider before the image loads.
QtObject {
    function named(name) {
        return name
    }

    Component.onCompleted: ImageAssets.addAssetDirectory("qrc:/VexloCatalogue/icons")
}
