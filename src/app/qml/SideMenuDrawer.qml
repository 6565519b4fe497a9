import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Home
import VexaSell.App

/// The settings page of the signed-in user: the profile card, the code generator when the user gives out
/// codes, then the information, contact, language, account-deletion and sign-out entries. The deletion
/// entry follows the deletion flow: the request, or the cancellation with the deletion date under it.
AppDirectionalScaffold {
    id: root

    objectName: "sideMenu"
    title: qsTr("settings").toUpperCase()
    backOnEscape: true

    appBar: CustomAppBar {
        title: root.title
        hasBackButton: false
        hasHome: true
    }

    SideMenuEntries {
        id: entries
    }

    DeleteAccountMenu {
        id: deletion

        onCloseDialogRequested: _private.closeOpenDialog()
        onReasonSheetRequested: _private.openDialog(reasonSheet, {})
        onMessageRequested: message => _private.openDialog(messageDialog, { message: message }, () => deletion.messageClosed())
    }

    Component {
        id: deleteDialog
        DeleteAccountDialog {
            menu: deletion
        }
    }
    Component {
        id: cancelDialog
        CancelDeleteAccountDialog {
            menu: deletion
        }
    }
    Component {
        id: reasonSheet
        SelectDeleteReasonSheet {
            menu: deletion
        }
    }
    Component {
        id: messageDialog
        DeletionMessageDialog {}
    }

    component MenuCard: Rectangle {
        id: card

        required property var items
        required property DeleteAccountMenu deletion

        signal activated(var item, bool showsCancel)

        Layout.fillWidth: true
        Layout.margins: 16
        Layout.bottomMargin: 0
        implicitHeight: cardColumn.implicitHeight
        visible: items.length > 0
        radius: 10
        color: "white"

        ColumnLayout {
            id: cardColumn

            width: parent.width
            spacing: 0

            Repeater {
                model: card.items.length

                delegate: ColumnLayout {
                    id: entry

                    required property int index
                    readonly property var item: card.items[index]
                    readonly property bool isDeletion: item.isDeletion
                    readonly property bool showsCancel: isDeletion && card.deletion.cubit !== null
                                                        && card.deletion.cubit.showsCancelEntry

                    Layout.fillWidth: true
                    spacing: 0

                    CustomListTile {
                        // The sign-out keeps the name the client's tests have known it by.
                        objectName: entry.item.isLogout ? "sideMenuLogOut" : "sideMenu_" + (entry.isDeletion ? "deletion" : entry.item.titleKey)
                        Layout.fillWidth: true
                        title: entry.isDeletion ? (entry.showsCancel ? qsTr("cancel_delete_account") : qsTr("delete_account"))
                                                : qsTr(entry.item.titleKey)
                        subtitle: entry.showsCancel ? card.deletion.cubit.cancelEntrySubtitle : ""
                        tappable: true
                        leading: TintedIcon {
                            objectName: "sideMenuIcon"
                            source: "qrc:/" + (entry.isDeletion ? (entry.showsCancel ? "assets/cancel_delete_account.svg"
                                                                                     : "assets/delete_account.svg")
                                                                : entry.item.icon)
                            // The way out points to the end of the line.
                            mirror: entry.item.isLogout && AppDirectionality.isRightToLeft
                            color: entry.isDeletion && !entry.showsCancel ? AppStyle.errorColor : AppStyle.textColor
                        }
                        trailing: TintedIcon {
                            source: AppDirectionality.isRightToLeft ? "qrc:/assets/left-arrow.svg" : "qrc:/assets/right-arrow.svg"
                            size: 18
                            color: AppStyle.greyColor
                        }
                        onClicked: card.activated(entry.item, entry.showsCancel)
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        implicitHeight: 1
                        visible: entry.index < card.items.length - 1
                        color: AppStyle.dividerColor
                    }
                }
            }
        }
    }

    Flickable {
        id: flickable

        anchors.fill: parent
        contentHeight: content.implicitHeight + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: content

            width: flickable.width
            spacing: 0

            Rectangle {
                Layout.fillWidth: true
                Layout.margins: 16
                Layout.bottomMargin: 0
                implicitHeight: profile.implicitHeight
                radius: 10
                color: "white"

                CustomListTile {
                    id: profile

                    objectName: "sideMenuProfile"
                    width: parent.width
                    leading: ProfilePicturePlaceholder {}
                    titleItem: Label {
                        text: entries.fullName
                        textFormat: Text.PlainText
                        font.bold: true
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    subtitleItem: Label {
                        text: entries.siteAddress
                        textFormat: Text.PlainText
                        maximumLineCount: 2
                        wrapMode: Text.WrapAnywhere
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                        color: AppStyle.dimmedTextColor
                    }
                }
            }
            MenuCard {
                objectName: "sideMenuCodeGroup"
                items: entries.codeGroup
                deletion: deletion
                onActivated: (item, showsCancel) => _private.activate(item, showsCancel)
            }
            MenuCard {
                objectName: "sideMenuMainGroup"
                items: entries.mainGroup
                deletion: deletion
                onActivated: (item, showsCancel) => _private.activate(item, showsCancel)
            }
        }
    }

    QtObject {
        id: _private

        property Popup current: null

        function activate(item: var, showsCancel: bool) {
            if (item.isRoute)
                Routes.navigate(item.route);
            else if (item.isLogout)
                AppRoot.logOut();
            else if (deletion.cubit)
                openDialog(showsCancel ? cancelDialog : deleteDialog, {});
        }

        function openDialog(component: Component, properties: var, onClosed: var) {
            const dialog = component.createObject(root, properties);
            current = dialog;
            dialog.closed.connect(() => {
                if (current === dialog)
                    current = null;
                if (onClosed)
                    onClosed();
                dialog.destroy();
            });
            dialog.open();
        }

        function closeOpenDialog() {
            if (current)
                current.close();
        }
    }
}
