import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// A customer chosen from the server's "customer" listing: a white card showing the title and a down
/// arrow while nobody is chosen, else the customer's initials and name with a clear button; a tap or
/// Return asks for the chooser. While the owner allows it and the row has a document, a details button
/// at the end asks to open it.
RowLayout {
    id: root

    /// Shown while nobody is chosen.
    property string title
    /// Names the field for assistive technology ("customers: …"); empty for none.
    property string label
    /// The chosen listing row; null while none is chosen.
    property alias selected: person.selected
    property alias showDetails: person.showDetails
    /// The signed-in site: only its documents are offered.
    property alias siteAddress: person.siteAddress
    property string tileName: "personSelectorTile"
    property string clearName: "personSelectorClear"
    property string detailsName: "personSelectorDetails"
    readonly property string shownName: person.name !== "" ? person.name : person.selectedId

    signal selectRequested
    signal clearRequested
    signal detailsRequested(url address, string name)

    spacing: 8
    LayoutMirroring.enabled: AppDirectionality.isRightToLeft
    LayoutMirroring.childrenInherit: true

    PersonSelector {
        id: person
    }

    Button {
        id: tile

        objectName: root.tileName
        Layout.fillWidth: true
        flat: true
        focusPolicy: Qt.StrongFocus
        text: person.hasSelection ? root.shownName : root.title
        font.family: AppStyle.fontFamily
        Accessible.role: Accessible.Button
        Accessible.name: root.label !== "" ? root.label + ": " + text : text
        Accessible.onPressAction: tile.clicked()
        Keys.onReturnPressed: tile.clicked()
        Keys.onEnterPressed: tile.clicked()
        onClicked: root.selectRequested()
        background: Rectangle {
            radius: 8
            color: "white"
            border.width: tile.visualFocus ? 2 : 1
            border.color: tile.visualFocus ? AppStyle.primaryColor : AppStyle.dividerColor
        }
        contentItem: RowLayout {
            spacing: 8

            // The initials in a light circle ringed in the primary colour.
            Rectangle {
                visible: person.hasSelection
                implicitWidth: 36
                implicitHeight: 36
                radius: 18
                color: AppStyle.primaryColor
                Accessible.ignored: true

                Rectangle {
                    anchors.fill: parent
                    anchors.margins: 1.5
                    radius: width / 2
                    color: AppStyle.backgroundColor

                    Label {
                        anchors.centerIn: parent
                        text: person.initials
                        textFormat: Text.PlainText
                        font.bold: true
                        color: AppStyle.primaryColor
                        Accessible.ignored: true
                    }
                }
            }
            Label {
                Layout.fillWidth: true
                text: tile.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                font.family: AppStyle.fontFamily
                font.bold: person.hasSelection
                color: person.hasSelection ? AppStyle.primaryColor : AppStyle.textColor
                Accessible.ignored: true
            }
            Label {
                visible: !person.hasSelection
                text: "▾"
                color: AppStyle.dimmedTextColor
                Accessible.ignored: true
            }
        }
    }
    AppFlatButton {
        objectName: root.clearName
        visible: person.hasSelection
        text: "✕"
        foregroundColor: AppStyle.primaryColor
        Accessible.name: qsTr("clear")
        onClicked: root.clearRequested()
    }
    AppFlatButton {
        objectName: root.detailsName
        visible: person.detailsVisible
        text: "👤"
        font.pixelSize: 22
        foregroundColor: AppStyle.primaryColor
        Accessible.name: qsTr("customer_statement_of_accounts")
        onClicked: root.detailsRequested(person.documentUrl, root.shownName)
    }
}
