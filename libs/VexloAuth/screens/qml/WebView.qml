import QtQuick
import VexloAuth

// Shows one request in a browser view of its own, loaded anew each time the request is set; the
// view stays on the request's origin.
// No screen shows it: the registration page opens in the web authentication session. A window
// that shows it is made as the session's are, after the web engine's shared drawing context.
Item {
    id: root

    property url request

    function load() {
        view.page = root.request
        view.url = root.request
    }

    onRequestChanged: load()
    Component.onCompleted: load()

    MyWkWebView {
        id: view
        objectName: "webView"
        anchors.fill: parent
    }
}
