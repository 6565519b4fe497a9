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
    title: qsTr("login")

    LoginCubit {
        id: cubit

        objectName: "loginCubit"
        onLoggedIn: {
            _private.signedIn = true;
            Routes.replaceWith("/home");
        }
        onSubmitFinished: {
            loginButtonController.stop();
            _private.focusFieldToFix();
        }
    }

    RoundedLoadingButtonController {
        id: loginButtonController
    }

    Component.onCompleted: {
        cubit.load();
        // The screen opens ready to type, as a desktop form does. The first field takes the keys as the screen
        // is made, not when its transition ends: a focus moved meanwhile (a key, a screen reader) stays.
        siteField.forceActiveFocus(Qt.OtherFocusReason);
    }
    // On this screen a back action closes the application.
    Keys.onBackPressed: Qt.quit()

    background: AppBackgroundWidget {}

    AppUnFocusWidget {
        anchors.fill: parent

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

                // The white choices over the lightened shapes of the background read on a darkened primary.
                Rectangle {
                    objectName: "languageSwitchBackdrop"
                    anchors.centerIn: languageSwitch
                    width: languageSwitch.width + 24
                    height: languageSwitch.height + 8
                    radius: height / 2
                    visible: languageSwitch.visible
                    color: ColorContrast.readableAgainst(AppStyle.primaryColor, "white")
                }
                Row {
                    id: languageSwitch

                    objectName: "languageSwitch"
                    anchors.centerIn: parent
                    visible: !cubit.state.showsErrorBanner
                    spacing: 1

                    LanguageOption {
                        objectName: "languageEn"
                        anchors.verticalCenter: parent.verticalCenter
                        code: "en"
                        text: qsTr("en")
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 2
                        height: 20
                        color: "white"
                    }
                    LanguageOption {
                        objectName: "languageAr"
                        anchors.verticalCenter: parent.verticalCenter
                        code: "ar"
                        text: qsTr("ar")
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
                // A form that fits does not move, so it needs no clipping (which would make the renderer
                // prepare a clipped variant of every way the form draws).
                clip: contentHeight > height
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: form

                    x: 40 + Math.max(0, (scroller.width - 81 - width) / 2)
                    y: 70
                    width: Math.min(scroller.width - 81, 560)

                    AppTextFormField {
                        id: siteField

                        objectName: "siteField"
                        width: parent.width
                        hint: qsTr("site")
                        iconSource: "qrc:/assets/organization.svg"
                        inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                        hasError: cubit.state.siteHasError
                        nextField: userIdField
                        text: cubit.site
                        onTextEdited: cubit.site = text
                        onSubmitted: cubit.onSiteSubmitted()
                        onActiveFocusChanged: {
                            if (!activeFocus)
                                cubit.onSiteSubmitted();
                        }
                    }
                    Item { width: 1; height: 15 }
                    AppTextFormField {
                        id: userIdField

                        objectName: "userIdField"
                        width: parent.width
                        hint: qsTr("user_id")
                        iconSource: "qrc:/assets/user-id.svg"
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                        hasError: cubit.state.userIdHasError
                        nextField: passwordField
                        text: cubit.userId
                        onTextEdited: cubit.userId = text
                    }
                    Item { width: 1; height: 15 }
                    AppTextFormField {
                        id: passwordField

                        objectName: "passwordField"
                        width: parent.width
                        hint: qsTr("password")
                        iconSource: "qrc:/assets/password-new.svg"
                        echoMode: cubit.state.isPasswordVisible ? TextInput.Normal : TextInput.Password
                        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                        hasError: cubit.state.passwordHasError
                        text: cubit.password
                        onTextEdited: cubit.password = text
                        // Enter in the last field signs in, as the button does.
                        onSubmitted: loginButtonController.start()
                        suffix: AppFlatButton {
                            objectName: "passwordVisibility"
                            display: AbstractButton.IconOnly
                            text: qsTr("show_password")
                            icon.source: cubit.state.isPasswordVisible ? "qrc:/assets/hide.svg" : "qrc:/assets/see-password.svg"
                            // Checked while the password shows; the state holder decides, not the click.
                            checkable: true
                            checked: cubit.state.isPasswordVisible
                            onClicked: {
                                checked = Qt.binding(() => cubit.state.isPasswordVisible);
                                cubit.updatePasswordVisibility();
                            }
                        }
                    }
                    Item { width: 1; height: 30 }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 20

                        // The label of the round button: it starts the button, which screen readers know by
                        // the same name.
                        Label {
                            objectName: "loginText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("login")
                            font.pixelSize: 22
                            font.bold: true
                            color: "#22242A"
                            Accessible.ignored: true
                            TapHandler {
                                onTapped: loginButtonController.start()
                            }
                            HoverHandler {
                                cursorShape: Qt.PointingHandCursor
                            }
                        }
                        RoundedLoadingButton {
                            id: loginButton

                            objectName: "loginButton"
                            width: 50
                            height: 50
                            controller: loginButtonController
                            text: qsTr("login")
                            icon.source: AppDirectionality.isRightToLeft ? "qrc:/assets/arrow_back.svg" : "qrc:/assets/arrow_forward.svg"
                            color: "#EB5333"
                            elevation: 0
                            onTriggered: {
                                // The fields give up the keys (the site field's rule then normalises the address):
                                // the screen, a focus scope, would otherwise hand them back to the field that had them.
                                for (const field of [siteField, userIdField, passwordField])
                                    field.focus = false;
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
                            // The number and its mark read left to right as one phrase, also in Arabic.
                            text: qsTr("build_version") + ": \u202A" + cubit.state.buildVersion + " TEST\u202C"
                            font.pixelSize: 12
                            color: AppStyle.hintTextColor
                        }
                    }
                }
            }
        }
    }

    QtObject {
        id: _private

        property bool signedIn: false

        // After a sign-in that did not go through, the keys go to the field the cubit names, its text selected so
        // that what is typed again replaces it: the sign-in left them on its button or on the screen, where typing
        // goes nowhere. A field the user went to meanwhile, or a dialog over the screen, keeps them.
        function focusFieldToFix() {
            if (signedIn || siteField.activeFocus || userIdField.activeFocus || passwordField.activeFocus
                    || !keysOnScreenOrNowhere())
                return;
            const toFix = cubit.fieldToFix();
            const field = toFix === LoginCubit.Site ? siteField
                        : toFix === LoginCubit.UserId ? userIdField
                        : passwordField;
            field.forceActiveFocus(Qt.OtherFocusReason);
            field.selectAll();
        }

        function keysOnScreenOrNowhere(): bool {
            let item = root.Window.activeFocusItem;
            while (item && item !== root)
                item = item.parent;
            return item === root || !root.Window.activeFocusItem;
        }
    }

    /// A language of the switch, announced as a choice that is on while selected: white, larger and
    /// semi-bold while selected (the other one light, not faded: it must still read); choosing it reloads the client in that language (also when it is the
    /// selected one).
    component LanguageOption: RadioButton {
        id: option

        required property string code
        readonly property bool selected: Localization.selectedLanguageCode === code

        padding: 4
        autoExclusive: false
        checked: selected
        font: selected ? Qt.font({ family: AppStyle.fontFamily, pixelSize: 18, weight: Font.DemiBold })
                       : AppStyle.opaqueLightLightTextStyle
        Accessible.name: text
        Accessible.onPressAction: if (enabled) option.clicked()
        Keys.onReturnPressed: option.clicked()
        Keys.onEnterPressed: option.clicked()
        onClicked: {
            // The selection follows the language, not the click.
            checked = Qt.binding(() => selected);
            Localization.updateLanguageAndReloadApp(code);
        }

        indicator: null
        contentItem: Label {
            text: option.text
            font: option.font
            color: "white"
            Accessible.ignored: true
        }
        background: Rectangle {
            color: "transparent"
            radius: 6
            border.width: option.visualFocus ? 2 : 0
            border.color: "white"
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }
}
