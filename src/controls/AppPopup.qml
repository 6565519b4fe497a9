import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// The frame of every alert: a centred modal dialog in the selected language's direction.
Dialog {
    id: root

    property bool barrierDismissible: true

    anchors.centerIn: Overlay.overlay
    modal: true
    closePolicy: barrierDismissible ? Popup.CloseOnEscape | Popup.CloseOnPressOutside : Popup.NoAutoClose
    width: Math.min(parent ? parent.width - 48 : 480, 480)
    font.family: AppStyle.fontFamily
    // Popups are not items: their direction comes from the locale.
    locale: Qt.locale(AppStyle.isArabicSelected ? "ar" : "en")
}
