import QtQuick
import QtQuick.Controls.impl

/// A picture drawn in one colour (icons of fields, bars and list tiles). The colour is painted into the
/// picture once when it loads, as the controls' own icons are: no layer and no shader per icon.
IconImage {
    id: root

    property real size: 24

    color: "black"
    width: size
    height: size
    sourceSize: Qt.size(size, size)
    fillMode: Image.PreserveAspectFit
    Accessible.ignored: true
}
