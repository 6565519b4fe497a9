import QtQuick
import QtQuick.Controls
import VexaSell.Core
import VexaSell.Widgets
import VexaSell.App

/// The sign-in screen: site, user id and password, the language switch, the error banner, the policy
/// links and the version. Every rule sits in LoginCubit; the screen binds to its state and forwards input.
AppDirectionalScaffold {
    id: root

    objectName: "loginScreen"

    LoginCubit {
        id: cubit

        objectName: "loginCubit"
        onLoggedIn: Routes.replaceWith("/home")
        onSubmitFinished: loginButton.stop()
    }

    Component.onCompleted: cubit.load()
    // On this screen a back action closes the application.
    Keys.onBackPressed: Qt.quit()

    background: AppBackgroundWidget {
        TapHandler {
            onTapped: root.forceActiveFocus()
        }
    }

    // Upper area: the error banner or the language switch, then the logo.
    Item {
        id: upperArea

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 170

        Item {
            id: bar

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: 30
            anchors.rightMargin: 30
            anchors.topMargin: 40
            height: 105 - 40 - 10

            AppErrorWidget {
                objectName: "errorBanner"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(parent.width, 560)
                anchors.horizontalCenter: parent.horizontalCenter
                visible: cubit.state.showsErrorBanner
                message: cubit.state.errorMessage
                onClosed: cubit.dismissErrorMessage()
            }

            Row {
                objectName: "languageSwitch"
                anchors.centerIn: parent
                visible: !cubit.state.showsErrorBanner
                spacing: 5

                Label {
                    objectName: "languageEn"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("en")
                    color: "white"
                    font: AppStyle.isArabicSelected ? AppStyle.opaqueLightLightTextStyle : _private.selectedLanguageFont
                    opacity: AppStyle.isArabicSelected ? 0.7 : 1
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: Localization.updateLanguageAndReloadApp("en")
                    }
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 2
                    height: 20
                    color: "white"
                }
                Label {
                    objectName: "languageAr"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("ar")
                    color: "white"
                    font: AppStyle.isArabicSelected ? _private.selectedLanguageFont : AppStyle.opaqueLightLightTextStyle
                    opacity: AppStyle.isArabicSelected ? 1 : 0.7
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: Localization.updateLanguageAndReloadApp("ar")
                    }
                }
            }
        }

        Image {
            objectName: "logo"
            anchors.top: parent.top
            anchors.topMargin: 105
            anchors.horizontalCenter: parent.horizontalCenter
            height: 65
            fillMode: Image.PreserveAspectFit
            sourceSize.height: 65
            source: "qrc:/assets/logo.svg"
        }
    }

    // The white panel with the form.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        y: 235
        height: parent.height - 235
        color: "white"

        Flickable {
            id: scroller

            anchors.fill: parent
            contentHeight: Math.max(form.implicitHeight + 70, height)
            clip: true
            ScrollBar.vertical: ScrollBar {}

            TapHandler {
                onTapped: root.forceActiveFocus()
            }

            Column {
                id: form

                x: 40 + Math.max(0, (scroller.width - 81 - width) / 2)
                y: 70
                width: Math.min(scroller.width - 81, 560)

                AppTextFormField {
                    id: siteField

                    objectName: "siteField"
                    width: parent.width
                    placeholderText: qsTr("site")
                    iconSource: "qrc:/assets/organization.svg"
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                    hasError: cubit.state.siteHasError
                    nextField: userIdField
                    text: cubit.site
                    onTextEdited: cubit.site = text
                    onSubmitted: cubit.onSiteSubmitted()
                    onActiveFocusChanged: activeFocus ? cubit.setSiteHasError(false) : cubit.onSiteSubmitted()
                }
                Item { width: 1; height: 15 }
                AppTextFormField {
                    id: userIdField

                    objectName: "userIdField"
                    width: parent.width
                    placeholderText: qsTr("user_id")
                    iconSource: "qrc:/assets/user-id.svg"
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    hasError: cubit.state.userIdHasError
                    nextField: passwordField
                    text: cubit.userId
                    onTextEdited: cubit.userId = text
                    onActiveFocusChanged: {
                        if (activeFocus)
                            cubit.setUserIdHasError(false);
                    }
                }
                Item { width: 1; height: 15 }
                AppTextFormField {
                    id: passwordField

                    objectName: "passwordField"
                    width: parent.width
                    placeholderText: qsTr("password")
                    iconSource: "qrc:/assets/password-new.svg"
                    echoMode: cubit.state.isPasswordVisible ? TextInput.Normal : TextInput.Password
                    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                    hasError: cubit.state.passwordHasError
                    text: cubit.password
                    onTextEdited: cubit.password = text
                    // Enter in the last field signs in, as the button does.
                    onSubmitted: loginButton.start()
                    onActiveFocusChanged: {
                        if (activeFocus)
                            cubit.setPasswordHasError(false);
                    }
                    endElement: Item {
                        width: 100
                        height: passwordField.height

                        Image {
                            objectName: "passwordVisibility"
                            anchors.centerIn: parent
                            width: 24
                            height: 24
                            sourceSize: Qt.size(24, 24)
                            source: cubit.state.isPasswordVisible ? "qrc:/assets/hide.svg" : "qrc:/assets/see-password.svg"
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: cubit.updatePasswordVisibility()
                            }
                        }
                    }
                }
                Item { width: 1; height: 30 }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 20

                    Label {
                        objectName: "loginText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("login")
                        font.pixelSize: 22
                        font.bold: true
                        color: "#22242A"
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: loginButton.start()
                        }
                    }
                    RoundedLoadingButton {
                        id: loginButton

                        objectName: "loginButton"
                        color: "#EB5333"
                        onTriggered: {
                            root.forceActiveFocus();
                            cubit.submit();
                        }
                    }
                }
                Item { width: 1; height: 20 }
                Rectangle {
                    x: 30
                    width: parent.width - 60
                    height: 1
                    color: "#CCC9C9"
                }
                Item { width: 1; height: 40 }
                PolicyNoteWidget {
                    objectName: "policyNote"
                    width: parent.width
                    moreInfo: false
                }
                Item {
                    width: parent.width
                    height: 70

                    Label {
                        objectName: "versionFooter"
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 10
                        visible: cubit.state.buildVersion.length > 0
                        text: qsTr("build_version") + ": " + cubit.state.buildVersion + " TEST"
                        font.pixelSize: 12
                        font.weight: Font.Light
                        color: "#F9CBC2"
                    }
                }
            }
        }
    }

    QtObject {
        id: _private

        readonly property font selectedLanguageFont: Qt.font({
            family: AppStyle.fontFamily,
            pixelSize: 18,
            weight: Font.DemiBold
        })
    }
}
