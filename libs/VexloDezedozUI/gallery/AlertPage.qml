import QtQuick
import VexloDezedozUI

GalleryPage {
    id: page
    title: "Alert"
    implicitHeight: 520

    Section {
        title: "Two-button alert"
        Item { width: 10; height: 10 }
    }

    AlertAuth {
        parent: page
        isPresented: true
        titleKey: "Leave the class?"
        messageKey: "Your ride so far will be saved."
        primaryButton: ({ key: "Leave", action: function() {} })
        secondaryButton: ({ key: "Stay", action: function() {} })
    }
}
