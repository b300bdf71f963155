pragma Singleton
import QtQuick

// Names of the module's own icons, unchanged: the module's plugin registers its icon folder when
// the module is imported, so a name can be given to an image directly.
QtObject {
    function named(name) {
        return name
    }
}
