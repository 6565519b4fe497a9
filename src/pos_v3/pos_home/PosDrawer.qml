pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.PosHome

/// The side drawer of the POS working screens: who works on which profile and shift, home, the other
/// POS features, and the entries the hosting screen allows. The model decides; the drawer forwards.
/// The reload entry reloads quickly on a tap or Enter, fully on a long press or Shift+Enter.
Drawer {
    id: root

    required property PosDrawerModel model

    objectName: "posDrawer"
    width: Math.min(320, parent ? parent.width * 0.8 : 320)
    height: parent ? parent.height : 0
    edge: AppDirectionality.isRightToLeft ? Qt.RightEdge : Qt.LeftEdge
    font.family: AppStyle.fontFamily

    // Opaque over any page, whatever background the hosting page gives its children.
    background: Rectangle {
        color: "white"
    }

    component Entry: CustomListTile {
        width: parent ? parent.width : 0
        title: text
        tappable: true
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight
        clip: true
        Accessible.role: Accessible.Pane
        Accessible.name: qsTr("pos_menu")
        LayoutMirroring.enabled: AppDirectionality.isRightToLeft
        LayoutMirroring.childrenInherit: true

        Column {
            id: column

            width: parent.width

            Rectangle {
                objectName: "posDrawerHeader"
                width: parent.width
                height: header.implicitHeight + 32
                // The primary darkened as far as the white lines need.
                color: ColorContrast.readableAgainst(AppStyle.primaryColor, "white")

                Column {
                    id: header

                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 4

                    Repeater {
                        model: root.model.headerLines

                        delegate: Label {
                            required property string modelData

                            width: header.width
                            text: qsTr(modelData)
                            textFormat: Text.PlainText
                            color: "white"
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                        }
                    }
                }
            }
            Entry {
                id: home

                objectName: "drawerHome"
                text: qsTr("home")
                onClicked: root.model.home()
            }
            Repeater {
                model: root.model.showFeatures ? root.model.features : []

                delegate: Entry {
                    required property var modelData

                    objectName: "drawerFeature_" + modelData.code
                    text: qsTr(modelData.titleKey)
                    onClicked: root.model.activate(modelData.code)
                }
            }
            // Not an Entry: its Enter tells a quick reload from a full one (Shift).
            ItemDelegate {
                id: reload

                objectName: "drawerReload"
                width: parent.width
                horizontalPadding: 16
                visible: root.model.showReload
                text: qsTr("reload_master_data")
                focusPolicy: Qt.StrongFocus
                Accessible.name: text
                Accessible.onPressAction: if (enabled) reload.clicked()
                Keys.onReturnPressed: event => root.model.reload((event.modifiers & Qt.ShiftModifier) !== 0)
                Keys.onEnterPressed: event => root.model.reload((event.modifiers & Qt.ShiftModifier) !== 0)
                onClicked: root.model.reload(false)
                onPressAndHold: root.model.reload(true)

                // In the entries' own size.
                contentItem: Label {
                    text: reload.text
                    textFormat: Text.PlainText
                    font.pixelSize: home.titleFontSize
                    font.weight: Font.Medium
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
            }
            Entry {
                objectName: "drawerDatabase"
                visible: root.model.showViewDatabase
                text: qsTr("view_database")
                onClicked: root.model.viewDatabase()
            }
            Entry {
                id: online

                objectName: "drawerOnline"
                visible: root.model.showOnlineSwitch
                text: root.model.onlineSwitchTitle
                onClicked: root.model.toggleOnline()

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    width: 10
                    height: 10
                    radius: 5
                    color: root.model.onlineSwitchColor
                }
            }
            Entry {
                objectName: "drawerCloseShift"
                visible: root.model.showCloseShift
                text: qsTr("close_shift")
                onClicked: root.model.closeShift()
            }
            Entry {
                objectName: "drawerLossOfSales"
                visible: root.model.showAddLossOfSales
                text: qsTr("add_loss_of_sales")
                onClicked: root.model.addLossOfSales()
            }
        }
    }
}
