import QtQuick
import QtWebEngine
import VexloAuth

// A view of the browser engine with the three navigation callbacks of a page's life: its load
// finished, its load failed, its content process ended. Each does nothing, and nothing connects
// them: this view takes no navigation decision of its own and catches no address. It stays on
// the origin of `page`, the address it was opened for: every other site and every other scheme
// is refused (an unknown scheme is never handed to the desktop), and a page's new window is never
// made.
WebEngineView {
    id: view

    /// The address the view was opened for.
    property alias page: guard.page

    settings.unknownUrlSchemePolicy: WebEngineSettings.DisallowUnknownUrlSchemes
    onNavigationRequested: (request) => guard.navigationRequested(request)
    onNewWindowRequested: (request) => {}

    function webViewDidFinish(navigation) {}
    function webViewDidFail(navigation, error) {}
    function webViewWebContentProcessDidTerminate() {}

    NavigationGuard {
        id: guard
    }
}
