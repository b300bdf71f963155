import QtQuick
import QtWebEngine

// A view of the browser engine with the three navigation callbacks of a page's life: its load
// finished, its load failed, its content process ended. Each does nothing, and nothing connects
// them: this view takes no navigation decision and catches no address.
WebEngineView {
    function webViewDidFinish(navigation) {}
    function webViewDidFail(navigation, error) {}
    function webViewWebContentProcessDidTerminate() {}
}
