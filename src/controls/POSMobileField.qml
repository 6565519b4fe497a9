import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Core
import VexaSell.Widgets

/// The international mobile-number field over MobileNumberController (libphonenumber): a country button
/// with the dial code, then the number under its label. The country selector is a drop-down in a landscape
/// window and a dialog in a portrait one, with a search box; country names follow the selected language.
/// Every change of the number or the country delivers the number read in the chosen country's rules:
///
///     POSMobileField {
///         labelText: qsTr("phone_number")
///         validation: text => text.length === 0 || valid ? "" : qsTr("invalid_phone")
///         onInputChanged: number => row.entry = number
///     }
///
/// The number is validated as the user types. In Arabic the number sits at the end of the line.
Item {
    id: root

    property string labelText
    /// The chosen country (default Saudi Arabia, "+966").
    property alias regionCode: controller.regionCode
    readonly property alias dialCode: controller.dialCode
    /// The typed number.
    property alias text: numberField.text
    readonly property alias valid: controller.valid
    readonly property alias phoneNumber: controller.phoneNumber
    /// function(text) → the message of a failed check, or an empty text.
    property alias validation: numberField.validation
    readonly property alias validationError: numberField.validationError
    property alias nextField: numberField.nextField
    readonly property alias numberField: numberField

    readonly property bool landscape: ContextExtensions.isLandscape

    signal inputChanged(parsedPhoneNumber phoneNumber)

    function validate(): bool {
        return numberField.validate();
    }

    implicitWidth: 300
    implicitHeight: numberField.implicitHeight

    MobileNumberController {
        id: controller

        languageCode: Localization.selectedLanguageCode
        text: numberField.text
        onInputChanged: phoneNumber => root.inputChanged(phoneNumber)
        // Another country reads the number by other rules.
        onCountryChanged: {
            if (numberField.edited && numberField.autoValidate)
                numberField.validate();
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 8

        AppFlatButton {
            id: countryButton

            objectName: "countryButton"
            Layout.alignment: Qt.AlignBottom
            Layout.bottomMargin: numberField.bottomPadding - 8
            text: StringExtensions.leftToRightNumber(controller.dialCode)
            foregroundColor: AppStyle.textColor
            font.pixelSize: 12
            font.bold: true
            // The dial code is read left to right, its "+" in front, in both languages.
            LayoutMirroring.enabled: false
            Accessible.name: qsTr("country") + ": " + controller.countryName + " " + controller.dialCode
            onClicked: countryPopup.open()
        }
        PrimaryTextFormField {
            id: numberField

            objectName: "mobileNumberField"
            Layout.fillWidth: true
            decoration: PrimaryTextFormField.UnderLinePrimary
            hint: root.labelText
            lineColor: AppStyle.lightBorderColor
            font.pixelSize: 12
            font.bold: true
            inputMethodHints: Qt.ImhDialableCharactersOnly
            horizontalAlignment: Localization.selectedLanguageCode === "ar" ? TextInput.AlignRight : TextInput.AlignLeft
            autoValidate: true
        }
    }

    Popup {
        id: countryPopup

        objectName: "countryPopup"
        readonly property bool dropDown: root.landscape

        parent: dropDown ? root : Overlay.overlay
        x: dropDown ? 0 : (parent ? (parent.width - width) / 2 : 0)
        y: dropDown ? root.height : (parent ? (parent.height - height) / 2 : 0)
        width: dropDown ? Math.max(root.width, 320) : (parent ? parent.width - 48 : 320)
        height: dropDown ? 320 : (parent ? Math.min(parent.height * 0.75, 560) : 480)
        modal: !dropDown
        focus: true
        padding: 8
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        // Popups are not items: their direction comes from the locale.
        locale: Qt.locale(Localization.selectedLanguageCode)
        onOpened: searchField.forceActiveFocus()
        onClosed: {
            searchField.text = "";
            countryButton.forceActiveFocus();
        }

        background: Rectangle {
            radius: 12
            color: "white"
            border.width: 1
            border.color: AppStyle.lightBorderColor
        }

        contentItem: ColumnLayout {
            LayoutMirroring.enabled: AppDirectionality.isRightToLeft
            LayoutMirroring.childrenInherit: true
            spacing: 4

            PrimaryTextFormField {
                id: searchField

                objectName: "countrySearch"
                Layout.fillWidth: true
                decoration: PrimaryTextFormField.UnderLinePrimary
                hint: qsTr("search")
                submitMovesFocus: false
                onTextChanged: controller.countries.filter = text
                onSubmitted: {
                    if (countryList.count > 0)
                        countryList.itemAtIndex(0).clicked();
                }
                Keys.onDownPressed: countryList.forceActiveFocus()
            }
            ListView {
                id: countryList

                objectName: "countryList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: controller.countries
                keyNavigationEnabled: true
                activeFocusOnTab: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                Keys.onReturnPressed: currentItem && currentItem.clicked()
                Keys.onEnterPressed: currentItem && currentItem.clicked()
                Keys.onSpacePressed: currentItem && currentItem.clicked()

                delegate: CustomListTile {
                    id: countryRow

                    required property string regionCode
                    required property string dialCode
                    required property string name
                    required property int index

                    objectName: "country_" + regionCode
                    width: ListView.view.width
                    dense: true
                    verticalDensity: -2
                    title: name
                    tappable: true
                    selected: regionCode === controller.regionCode || ListView.isCurrentItem
                    // The list takes the keys; rows are reached by the arrows.
                    focusPolicy: Qt.NoFocus
                    Accessible.name: name + " " + dialCode
                    trailing: Label {
                        text: StringExtensions.leftToRightNumber(countryRow.dialCode)
                        font.family: AppStyle.fontFamily
                        font.pixelSize: 12
                        font.bold: true
                        color: AppStyle.textColor
                        Accessible.ignored: true
                    }
                    onClicked: {
                        controller.selectCountry(regionCode);
                        countryPopup.close();
                    }
                }
            }
        }
    }
}
