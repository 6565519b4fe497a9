pragma Singleton
import QtQuick
import VexaSell.Core

/// Colours, fonts and text styles of every screen.
QtObject {
    readonly property bool isArabicSelected: Localization.selectedLanguageCode === "ar"
    readonly property string fontFamily: "Almarai-Montserrat"

    readonly property color primaryColor: "#1B4F72"
    readonly property color accentColor: "#2E86C1"
    readonly property color backgroundColor: "#F4F6F7"
    readonly property color errorColor: "#C0392B"
    readonly property color textColor: "#1C2833"
    readonly property color dimmedTextColor: "#808B96"
    readonly property color dividerColor: "#D5D8DC"

    readonly property font opaqueLightLightTextStyle: Qt.font({ family: fontFamily, pixelSize: 14, weight: Font.Light })
}
