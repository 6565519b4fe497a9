pragma Singleton
import QtQuick
import VexaSell.Core

/// Colours, fonts and text styles of every screen.
QtObject {
    readonly property bool isArabicSelected: Localization.selectedLanguageCode === "ar"
    readonly property string fontFamily: "Almarai-Montserrat"

    // The application's colour scheme.
    readonly property color primaryColor: "#EB5333"
    readonly property color primaryContainerColor: "#B1341A"
    readonly property color secondaryColor: "#F9AD42"
    readonly property color accentColor: "#F9AD42"
    readonly property color backgroundColor: "#F4F6F7"
    readonly property color errorColor: "#B00020"
    readonly property color textColor: "#1C2833"
    readonly property color dimmedTextColor: "#808B96"
    readonly property color dividerColor: "#D5D8DC"

    readonly property font opaqueLightLightTextStyle: Qt.font({ family: fontFamily, pixelSize: 14, weight: Font.Light })
}
