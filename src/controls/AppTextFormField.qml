import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// The sign-in style field: an icon in the primary colour at the start, the hint inside the field (pale
/// primary; small and red while `hasError`), the text in primary bold and an optional `suffix` at the end.
/// A failed validation shows only as a red underline. Enter moves the focus to `nextField` (or drops it),
/// then `submitted()`. Screen readers name it by its hint; a secret field carries Qt.ImhSensitiveData in its
/// inputMethodHints, so that screen readers get only its mask.
PrimaryTextFormField {
    id: root

    property url iconSource

    readonly property real _iconRoom: iconSource.toString().length > 0 ? icon.width + 12 : 0

    decoration: PrimaryTextFormField.EditText
    leftPadding: _mirrored ? _suffixRoom : _iconRoom
    rightPadding: _mirrored ? _iconRoom : _suffixRoom
    font.pixelSize: 14
    font.bold: true
    color: AppStyle.primaryTextColor

    TintedIcon {
        id: icon

        anchors.left: parent.left
        y: root.topPadding + (root.height - root.topPadding - root.bottomPadding - height) / 2
        size: 22
        visible: root.iconSource.toString().length > 0
        source: root.iconSource
        color: AppStyle.primaryColor
    }
}
