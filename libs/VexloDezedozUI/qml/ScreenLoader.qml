import QtQuick

// Shows a model's screen: `showing` names the view and its required `model` (and any other
// property the view takes) as `{ view: url, model: object, ... }`. Each new value of `showing`
// makes the view afresh, so bind it to the model's own properties: the binding is evaluated again
// once per change signal, when the view and its model have both changed. A `showing` without a
// model shows `placeholder` (nothing when there is none); `null` shows nothing.
//
//     ScreenLoader {
//         showing: root.model.showsDetail ? { view: root.model.detailView, model: root.model.detailScreen } : null
//         placeholder: emptyDetail
//     }
Loader {
    id: root

    property var showing: null
    property Component placeholder: null

    // Set once the loader is complete: the first value of `showing` is shown once, then.
    property bool completed: false

    function show() {
        const shown = root.showing
        if (!shown) {
            root.sourceComponent = null
        } else if (shown.model) {
            const properties = Object.assign({}, shown)
            delete properties.view
            root.setSource(shown.view, properties)
        } else {
            root.sourceComponent = root.placeholder
        }
    }

    onShowingChanged: if (completed) show()
    Component.onCompleted: {
        completed = true
        show()
    }
}
