import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// The standard action button of forms: the animated RoundedLoadingButton over the controller that the
/// form's state holder gives (its action answers success or failure; see RoundedLoadingButtonController),
/// 46 high and as wide as the window unless told otherwise. While `isEnabled` is false it is a plain grey
/// button with the label in upper case that never animates; a tap on it runs `disabledPressed()` (for
/// example a toast asking for the required fields).
///
///     AppRoundedLoadingButton { controller: contactForm.sendButton; label: qsTr("send"); isEnabled: contactForm.canSend }
Item {
    id: root

    required property RoundedLoadingButtonController controller
    property string label
    property color color: AppStyle.primaryColor
    property bool isEnabled: true
    property bool isUpperCase: false

    signal disabledPressed()

    implicitWidth: ContextExtensions.width
    implicitHeight: 46

    RoundedLoadingButton {
        objectName: "animatedButton"
        anchors.fill: parent
        visible: root.isEnabled
        enabled: root.isEnabled
        controller: root.controller
        text: root.isUpperCase ? root.label.toUpperCase() : root.label
        labelVisible: root.controller.labelVisible
        color: root.color
        elevation: 2
        errorColor: AppStyle.errorColor
        successColor: AppStyle.successColor
        disabledColor: AppStyle.greyColor
    }
    AppButton2 {
        objectName: "disabledButton"
        anchors.fill: parent
        visible: !root.isEnabled
        shape: AppButton2.Loading
        text: root.label.toUpperCase()
        onClicked: root.disabledPressed()
    }
}
