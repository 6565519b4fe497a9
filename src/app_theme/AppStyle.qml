pragma Singleton
import QtQuick
import VexaSell.Core

/// Colours, fonts and text styles of every screen.
QtObject {
    readonly property bool isArabicSelected: Localization.selectedLanguageCode === "ar"
    readonly property string fontFamily: "Almarai-Montserrat"

    // The application's palette.
    readonly property color primaryColor: "#EB5333"
    /// The primary as the colour of texts and text buttons: darker, to read on white and the panes' greys.
    readonly property color primaryTextColor: "#BC4229"
    readonly property color palePrimaryColor: "#F9CBC2"
    readonly property color primaryContainerColor: "#B1341A"
    readonly property color secondaryColor: "#F9AD42"
    readonly property color accentColor: "#F9AD42"
    /// The light orange as the colour of texts, links and glyph buttons: darker, to read on white and greys.
    readonly property color accentTextColor: "#865D24"
    readonly property color backgroundColor: "#F4F6F7"
    readonly property color successColor: "#48A53A"
    /// The success green as the colour of texts and text buttons: darker, to read on white and greys.
    readonly property color successTextColor: "#34772A"
    readonly property color errorColor: "#D81B1B"
    /// Dark text.
    readonly property color textColor: "#22242A"
    // Texts keep a contrast of 4.5:1 on white and on the background (see ColorContrast).
    readonly property color greyColor: "#707070"
    readonly property color dimmedTextColor: "#66707A"
    /// Hints inside the sign-in fields and the small print under the form: pale primary, still readable.
    readonly property color hintTextColor: "#A9503D"
    readonly property color dividerColor: "#D5D8DC"
    readonly property color lightBorderColor: "#CCC9C9"
    /// Underlines of form fields.
    readonly property color fieldLineColor: "#EDECEC"
    readonly property color disabledFieldLineColor: "#626262"
    /// Texts and icons of disabled controls (the Material style's: black at 38 %).
    readonly property color disabledColor: "#61000000"
    /// The theme's secondary texts (black at 54 %).
    readonly property color secondaryTextColor: "#8A000000"
    /// The highlight of the control that holds the keyboard focus.
    readonly property color focusColor: "#1F000000"

    readonly property font opaqueLightLightTextStyle: Qt.font({ family: fontFamily, pixelSize: 14, weight: Font.Light })
}
