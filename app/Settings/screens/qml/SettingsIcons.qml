pragma Singleton
import QtQuick
import VexloDezedozUI

// The settings rows' icons, which live with the devices' and the catalogue's screens. Asking for a
// name through `named` makes sure their folders are known to the image provider before the image
// loads.
QtObject {
    function named(name) {
        return name
    }

    Component.onCompleted: {
        ImageAssets.addAssetDirectory(":/VexloDevices/icons")
        ImageAssets.addAssetDirectory(":/VexloCatalogue/icons")
    }
}
