import QtQuick
import QtQuick.Controls
import VexaSell.Core
import VexaSell.Widgets
import VexaSell.App

/// The policy note: a lead-in line, then the privacy-policy and terms-and-conditions links.
Column {
    id: root

    /// true: "policy_more_info" (information screen); false: "policy" (sign-in screen).
    property bool moreInfo: false

    topPadding: 10
    bottomPadding: 10
    spacing: 2

    Label {
        objectName: "policyLeadIn"
        width: root.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: root.moreInfo ? qsTr("policy_more_info") : qsTr("policy")
        font.pixelSize: 12
        font.bold: true
        color: "#22242A"
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter

        AppLink {
            objectName: "privacyPolicyLink"
            text: qsTr("privacy_policy")
            font.pixelSize: 12
            font.bold: true
            color: "#22242A"
            onActivated: UrlHelper.openLink(AppRoot.privacyPolicyAddress)
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: " & "
            font.pixelSize: 12
            font.bold: true
            color: "#22242A"
        }
        AppLink {
            objectName: "termsLink"
            text: qsTr("terms_and_conditions")
            font.pixelSize: 12
            font.bold: true
            color: "#22242A"
            onActivated: UrlHelper.openLink(AppRoot.termsAndConditionsAddress)
        }
    }
}
