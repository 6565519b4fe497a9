import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The customer box of a transaction: the customer (or the prompt to choose one), its clear, details and
/// add buttons, and the search and form dialogs they open. The screen's controller says which actions
/// it offers.
Item {
    id: root

    required property CustomerSelectorController controller
    readonly property bool landscape: Window.width > Window.height

    objectName: "customerSelector"
    implicitHeight: row.implicitHeight + 16
    // Room for the whole name beside the buttons, where the screen can give it.
    implicitWidth: Math.max(320, row.implicitWidth)
    LayoutMirroring.enabled: AppDirectionality.isRightToLeft
    LayoutMirroring.childrenInherit: true

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 4

        ItemDelegate {
            id: tile

            objectName: root.controller.hasCustomer ? "selectedCustomerTile" : "customerSelectorTile"
            Layout.fillWidth: true
            enabled: root.controller.selectEnabled
            text: root.controller.hasCustomer ? root.controller.customerName : qsTr("customers")
            focusPolicy: Qt.TabFocus
            Accessible.name: text
            Accessible.onPressAction: if (enabled) tile.clicked()
            Keys.onReturnPressed: tile.clicked()
            Keys.onEnterPressed: tile.clicked()
            font.family: AppStyle.fontFamily
            onClicked: root.controller.select(root.landscape)
            background: Rectangle {
                radius: 10
                color: "white"
                border.width: tile.visualFocus ? 2 : 1
                border.color: tile.visualFocus ? AppStyle.primaryColor : AppStyle.dividerColor
            }
            contentItem: RowLayout {
                spacing: 8

                CustomerAvatar {
                    visible: root.controller.hasCustomer
                    initials: root.controller.customerInitials
                    picture: root.controller.customerPicture
                }
                Label {
                    objectName: "selectedCustomerName"
                    Layout.fillWidth: true
                    text: tile.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                    font.family: AppStyle.fontFamily
                    font.pixelSize: 14
                    font.bold: root.controller.hasCustomer
                    color: root.controller.hasCustomer ? AppStyle.primaryTextColor : AppStyle.textColor
                    Accessible.ignored: true
                }
                AppFlatButton {
                    objectName: "clearCustomerButton"
                    implicitWidth: Math.max(44, contentItem.implicitWidth + 16)
                    leftPadding: 8
                    rightPadding: 8
                    visible: root.controller.hasCustomer && root.controller.clearEnabled
                    text: "✕"
                    foregroundColor: AppStyle.accentTextColor
                    Accessible.name: qsTr("clear_customer")
                    onClicked: root.controller.clear()
                }
                Label {
                    visible: !root.controller.hasCustomer
                    text: "▾"
                    Accessible.ignored: true
                }
            }
        }
        AppFlatButton {
            objectName: "customerDetailsButton"
            // A glyph: a square of touch size, not a text button's 88, so the name keeps its room.
            implicitWidth: Math.max(44, contentItem.implicitWidth + 16)
            leftPadding: 8
            rightPadding: 8
            enabled: root.controller.canShowDetails
            opacity: enabled ? 1 : 0.4
            text: "ⓘ"
            font.pixelSize: 24
            foregroundColor: AppStyle.primaryTextColor
            Accessible.name: qsTr("customer_details")
            onClicked: root.controller.showDetails()
        }
        AppFlatButton {
            objectName: "addCustomerButton"
            // A glyph: a square of touch size, not a text button's 88, so the name keeps its room.
            implicitWidth: Math.max(44, contentItem.implicitWidth + 16)
            leftPadding: 8
            rightPadding: 8
            visible: root.controller.addEnabled
            text: "+"
            font.pixelSize: 24
            foregroundColor: AppStyle.primaryTextColor
            Accessible.name: qsTr("add_customer")
            onClicked: root.controller.add()
        }
    }

    CustomerDialogHost {
        id: searchHost

        targetName: "controller"
        target: root.controller.search
        dialog: Component {
            CustomerSearchDialog {}
        }
        onDismissed: root.controller.closeSearch()
    }
    CustomerDialogHost {
        id: formHost

        targetName: "form"
        target: root.controller.form
        dialog: Component {
            CustomerFormDialog {}
        }
        // A form that saves stays: the controller keeps it until the save has ended.
        onDismissed: {
            root.controller.closeForm();
            formHost.reopen();
        }
    }
}
