import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets

/// The application bar: white, flat, the title centred in dark bold, a leading control and actions
/// (AppBarButtons) at the end, in the bar's icon colour. The leading control is the back arrow that closes
/// the screen (`hasBackButton`, the default), else with `hasHome` the home button, which also closes it,
/// else `leading` when given, else none; a screen that asks before it goes is asked first
/// (`Navigation.leave`). `secondTitle` follows the title in the primary colour on the same line, both
/// cut with an ellipsis when too long.
///
///     appBar: CustomAppBar {
///         title: qsTr("logs")
///         AppBarButton { text: qsTr("refresh"); icon.source: "qrc:/assets/refresh.svg"; onClicked: … }
///     }
ToolBar {
    id: root

    property string title
    property string secondTitle
    property bool hasBackButton: true
    property bool hasHome: false
    /// A leading view of the caller's, used without back and home buttons.
    property Item leading
    default property alias actions: actionRow.data
    readonly property color iconColor: AppStyle.textColor

    implicitHeight: 56
    font.family: AppStyle.fontFamily

    background: Rectangle {
        color: "white"
    }

    Item {
        id: bar

        anchors.fill: parent

        Row {
            id: leadingSlot

            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter

            AppBarButton {
                objectName: "appBarBack"
                visible: root.hasBackButton
                text: qsTr("back")
                icon.source: AppDirectionality.isRightToLeft ? "qrc:/assets/arrow_forward.svg" : "qrc:/assets/arrow_back.svg"
                icon.width: 20
                icon.height: 20
                color: root.iconColor
                onClicked: Navigation.leave()
            }
            AppBarButton {
                objectName: "appBarHome"
                visible: !root.hasBackButton && root.hasHome
                text: qsTr("home")
                icon.source: "qrc:/assets/home_button_icon.svg"
                icon.width: 20
                icon.height: 20
                color: root.iconColor
                onClicked: Navigation.leave()
            }
            Item {
                visible: !root.hasBackButton && !root.hasHome && root.leading !== null
                width: root.leading ? root.leading.width : 0
                height: root.leading ? root.leading.height : 0
                children: root.leading ? [root.leading] : []
            }
        }

        // The room between the leading control and the actions: the title is centred on the bar when it
        // fits there, else it moves aside within the room, and is cut short only when the room is too small.
        Item {
            id: titleArea

            readonly property real titleWidth: firstTitle.implicitWidth
                + (secondTitleLabel.visible ? titleRow.spacing + secondTitleLabel.implicitWidth : 0)

            anchors.left: leadingSlot.right
            anchors.right: actionRow.left
            anchors.verticalCenter: parent.verticalCenter
            height: titleRow.height

            Row {
                id: titleRow

                objectName: "appBarTitleRow"
                x: Math.max(0, Math.min((bar.width - titleArea.titleWidth) / 2 - titleArea.x, titleArea.width - titleArea.titleWidth))
                width: Math.max(0, Math.min(titleArea.titleWidth, titleArea.width))
                // A space inside the second text would sit on its far side when the two run in opposite
                // directions (an Arabic title, a Latin number).
                spacing: secondTitleLabel.visible ? 4 : 0
                layoutDirection: AppDirectionality.isRightToLeft ? Qt.RightToLeft : Qt.LeftToRight
                LayoutMirroring.enabled: false

                Label {
                    id: firstTitle

                    objectName: "appBarTitle"
                    width: Math.min(implicitWidth, titleRow.width)
                    text: root.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: AppStyle.fontFamily
                    font.pixelSize: 14
                    font.bold: true
                    color: AppStyle.textColor
                }
                Label {
                    id: secondTitleLabel

                    objectName: "appBarSecondTitle"
                    visible: text.length > 0
                    // Not cut to 0 while hidden: a hidden label with a width of 0 never measures the
                    // text it is given later.
                    width: Math.max(0, Math.min(implicitWidth, titleRow.width - firstTitle.width - titleRow.spacing))
                    text: root.secondTitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: firstTitle.font
                    color: AppStyle.primaryTextColor
                }
            }
        }

        Row {
            id: actionRow

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
