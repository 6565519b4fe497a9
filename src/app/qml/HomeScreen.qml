import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Home
import VexaSell.App

/// The home screen after sign-in: a greeting, the modules and feature buttons the user's features
/// grant, a refresh and the settings menu. A feature button passes the platform check, the one-time-code
/// gate and, for a POS module, the shift gate before its screen opens.
AppDirectionalScaffold {
    id: root

    /// The root's POSSessionManager of the signed-in site and user.
    property QtObject sessionManager
    /// Made by the POS modules for this screen, given back when it goes.
    property HomeScreenController controller: null

    objectName: "homeScreen"
    title: qsTr("home").toUpperCase()

    Component.onCompleted: {
        root.controller = PosModules.openHome();
        if (root.controller)
            root.controller.startLoad();
    }
    Component.onDestruction: PosModules.closeHome(root.controller)

    appBar: CustomAppBar {
        title: root.title
        hasBackButton: false

        AppBarButton {
            objectName: "homeRefresh"
            visible: ContextExtensions.isLandscape
            text: qsTr("refresh")
            icon.source: "qrc:/assets/refresh.svg"
            onClicked: root.controller.startReload()
        }
        AppBarButton {
            objectName: "openSideMenu"
            text: qsTr("open_menu")
            icon.source: "qrc:/assets/menu.svg"
            onClicked: Routes.navigate("/sideMenu")
        }
    }

    Flickable {
        id: flickable

        anchors.fill: parent
        contentHeight: content.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        // Pulling the page down refreshes it, as the sync button does.
        onDragEnded: {
            if (contentY < -80 && root.controller)
                root.controller.startReload();
        }

        FocusInSight {
            window: root.Window.window
            view: flickable
            content: moduleList
        }

        ColumnLayout {
            id: content

            width: flickable.width
            spacing: 16

            Rectangle {
                objectName: "homeGreeting"
                Layout.fillWidth: true
                implicitHeight: greeting.implicitHeight + 32
                // The primary darkened as far as the white greeting needs.
                color: ColorContrast.readableAgainst(AppStyle.primaryColor, "white")

                ColumnLayout {
                    id: greeting

                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.margins: 24

                    Label {
                        Layout.fillWidth: true
                        text: qsTr("welcome")
                        color: "white"
                        horizontalAlignment: Text.AlignLeft
                    }
                    Label {
                        objectName: "homeUserName"
                        Layout.fillWidth: true
                        text: root.controller ? root.controller.fullName : ""
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft // mirrored in Arabic
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                }
            }

            CustomLoadingIndicator {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: root.height / 3
                visible: !root.controller || root.controller.isLoading
            }
            Image {
                objectName: "homeEmptyPicture"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: root.height / 6
                visible: noFeatures.visible
                source: "qrc:/assets/empty_home.svg"
                sourceSize: Qt.size(160, 140)
                Accessible.ignored: true
            }
            Label {
                id: noFeatures

                objectName: "homeNoFeatures"
                Layout.fillWidth: true
                visible: root.controller !== null && !root.controller.isLoading && !root.controller.hasFeatures
                text: qsTr("empty_home")
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: AppStyle.dimmedTextColor
            }
            Label {
                objectName: "homeModulesTitle"
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                visible: moduleList.visible
                text: qsTr("your_vexas")
                horizontalAlignment: Text.AlignLeft
                font.bold: true
                font.pixelSize: 18
            }
            ColumnLayout {
                id: moduleList

                objectName: "homeModules"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                visible: root.controller !== null && !root.controller.isLoading && root.controller.hasFeatures
                spacing: 16

                Repeater {
                    // Counted: a list of gadget values is no model a Repeater takes.
                    model: root.controller ? root.controller.modules.length : 0

                    delegate: Pane {
                        id: moduleCard

                        required property int index
                        readonly property var modelData: root.controller.modules[index]

                        objectName: "module_" + modelData.id
                        Layout.fillWidth: true
                        visible: modelData.isModuleNotEmpty
                        padding: 0
                        background: Rectangle {
                            radius: 8
                            color: "white"
                            border.color: AppStyle.dividerColor
                        }

                        ColumnLayout {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            spacing: 8

                            AppFlatButton {
                                id: moduleHeader

                                objectName: "moduleHeader_" + moduleCard.modelData.id
                                Layout.fillWidth: true
                                padding: 12
                                text: qsTr(moduleCard.modelData.titleKey)
                                // A module without a home of its own has nothing to open.
                                enabled: moduleCard.modelData.hasRoute
                                focusPolicy: enabled ? Qt.StrongFocus : Qt.NoFocus
                                onClicked: Routes.navigate(moduleCard.modelData.route)

                                contentItem: RowLayout {
                                    spacing: 10

                                    Image {
                                        objectName: "moduleIcon_" + moduleCard.modelData.id
                                        source: "qrc:/" + moduleCard.modelData.icon
                                        sourceSize: Qt.size(24, 24)
                                        Accessible.ignored: true
                                    }
                                    // Large text (14 pt bold) in the dark label, readable at both ends of the gradient.
                                    Label {
                                        objectName: "moduleTitle_" + moduleCard.modelData.id
                                        Layout.fillWidth: true
                                        text: moduleHeader.text
                                        color: ColorContrast.labelColorOn(AppStyle.secondaryColor)
                                        font.bold: true
                                        font.pixelSize: 19
                                        wrapMode: Text.Wrap
                                        horizontalAlignment: Text.AlignLeft
                                        Accessible.ignored: true
                                    }
                                    // A picture: a chevron character would be mirrored again by the text layout.
                                    TintedIcon {
                                        objectName: "moduleChevron"
                                        visible: moduleCard.modelData.hasRoute
                                        source: "qrc:/assets/right-arrow.svg"
                                        mirror: AppDirectionality.isRightToLeft
                                        size: 20
                                        // At the light end of the header's gradient.
                                        color: ColorContrast.labelColorOn(AppStyle.secondaryColor)
                                    }
                                }
                                background: Rectangle {
                                    radius: 8
                                    border.width: moduleHeader.visualFocus ? 2 : 0
                                    border.color: AppStyle.textColor
                                    gradient: Gradient {
                                        orientation: Gradient.Horizontal
                                        GradientStop {
                                            position: 0
                                            color: AppDirectionality.isRightToLeft ? AppStyle.secondaryColor : AppStyle.primaryColor
                                        }
                                        GradientStop {
                                            position: 1
                                            color: AppDirectionality.isRightToLeft ? AppStyle.primaryColor : AppStyle.secondaryColor
                                        }
                                    }
                                }
                            }

                            ModuleFeatureButtons {
                                Layout.fillWidth: true
                                Layout.margins: 8
                                controller: root.controller
                                features: moduleCard.modelData.features
                            }
                        }
                    }
                }
            }
        }
    }
}
