import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Home

/// The language screen: the languages, the running one marked at first; a tap marks another, and
/// "confirm" switches the whole client to the marked one (and mirrors it for Arabic).
AppDirectionalScaffold {
    id: root

    objectName: "languageScreen"
    title: qsTr("language").toUpperCase()
    backOnEscape: true

    appBar: CustomAppBar {
        title: root.title
    }

    LanguageChoice {
        id: choice
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 0

        Repeater {
            model: choice.languages

            delegate: ColumnLayout {
                id: language

                required property int index
                required property string modelData

                Layout.fillWidth: true
                spacing: 0

                CustomListTile {
                    objectName: "language_" + language.index
                    Layout.fillWidth: true
                    title: language.modelData
                    tappable: true
                    selected: choice.selectedLanguage === language.modelData
                    onClicked: choice.selectedLanguage = language.modelData
                    trailing: TintedIcon {
                        visible: choice.selectedLanguage === language.modelData
                        source: "qrc:/assets/check.svg"
                        size: 20
                        color: AppStyle.primaryColor
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: AppStyle.dividerColor
                }
            }
        }
        Item {
            Layout.fillHeight: true
        }
        AppButton2 {
            objectName: "confirmLanguage"
            Layout.fillWidth: true
            shape: AppButton2.Loading
            color: AppStyle.primaryColor
            text: qsTr("confirm")
            onClicked: choice.changeLanguage()
        }
    }
}
