pragma Singleton
import QtQuick
import VexaSell.Core

/// The text direction of the selected language.
QtObject {
    readonly property int textDirectionality: Localization.isSelectedLanguageRTL ? Qt.RightToLeft : Qt.LeftToRight
    readonly property bool isRightToLeft: Localization.isSelectedLanguageRTL
}
