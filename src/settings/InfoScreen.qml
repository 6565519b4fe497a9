import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Home
import VexaSell.App

/// The information screen: the maker's logo, "about" and the policy note, then the build version, always
/// left to right. A double tap on the version (or Enter, Space, the press action) lists the log files; the one
/// chosen opens with the system's application for it.
AppDirectionalScaffold {
    id: root

    objectName: "infoScreen"
    title: qsTr("more_info")
    backOnEscape: true

    appBar: CustomAppBar {
        title: root.title
    }

    AppInfo {
        id: info
    }

    Flickable {
        id: flickable

        anchors.fill: parent
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: content

            width: flickable.width
            spacing: 0

            AppCard {
                Layout.fillWidth: true

                ColumnLayout {
                    width: parent.width
                    spacing: 10

                    // Drawn for a light card; the product's own logo is white, for the sign-in screen's colour.
                    Image {
                        objectName: "makerLogo"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: 240
                        Layout.preferredHeight: 60
                        source: "qrc:/assets/quandrel.png"
                        fillMode: Image.PreserveAspectFit
                        mipmap: true
                        Accessible.ignored: true
                    }
                    Label {
                        objectName: "aboutText"
                        Layout.fillWidth: true
                        text: qsTr("about")
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                    }
                    PolicyNoteWidget {
                        Layout.fillWidth: true
                        moreInfo: true
                    }
                }
            }
            AppCard {
                Layout.fillWidth: true
                // The version reads left to right in every language.
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true

                // An item, not the label itself: Qt Quick reads every text item as a static text.
                Item {
                    id: version

                    objectName: "buildVersion"
                    readonly property string text: info.versionLine

                    width: parent.width
                    implicitHeight: versionLabel.implicitHeight
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.description: qsTr("logs")
                    Accessible.onPressAction: if (enabled) _private.openLogs()
                    Keys.onReturnPressed: _private.openLogs()
                    Keys.onEnterPressed: _private.openLogs()
                    Keys.onSpacePressed: _private.openLogs()

                    Label {
                        id: versionLabel

                        width: parent.width
                        text: version.text
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        font.bold: true
                        Accessible.ignored: true
                    }
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -4
                        visible: version.activeFocus
                        color: "transparent"
                        border.width: 2
                        border.color: AppStyle.primaryColor
                        radius: 4
                    }
                    TapHandler {
                        onDoubleTapped: _private.openLogs()
                    }
                }
            }
        }
    }

    QtObject {
        id: _private

        function openLogs() {
            Navigation.normalNavigate(Qt.resolvedUrl("LogListScreen.qml"), { logFiles: info.logFiles() }, path => {
                if (path)
                    info.openLogFile(path);
            });
        }
    }
}
