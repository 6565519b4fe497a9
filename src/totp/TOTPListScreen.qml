import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.Home

/// The code generator: one card per feature whose codes the signed-in user gives out, in the feature
/// list's order, or "no_codes_to_generate". The cards tick while the screen is open.
AppDirectionalScaffold {
    id: root

    objectName: "totpListScreen"
    title: qsTr("code_generator")
    backOnEscape: true

    appBar: CustomAppBar {
        title: root.title
    }

    TotpListModel {
        id: codes
    }

    Label {
        objectName: "noCodesToGenerate"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: codes.isEmpty
        text: qsTr("no_codes_to_generate")
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.bold: true
    }

    ListView {
        objectName: "totpCards"
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
        clip: true
        model: codes

        delegate: TOTPCardWidget {
            width: ListView.view.width
        }
    }
}
