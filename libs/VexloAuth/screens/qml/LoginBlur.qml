import QtQuick
import Qt5Compat.GraphicalEffects

// The login column's blur where a graphics API draws the window. Its own file, read only there:
// the effects module maps the shader compiler, whose tables alone keep 7 MB resident for the
// rest of the run.
GaussianBlur { radius: 3; samples: 7; transparentBorder: true }
