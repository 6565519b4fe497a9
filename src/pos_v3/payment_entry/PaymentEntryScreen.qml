import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Core
import VexaSell.Widgets
import VexaSell.Pos
import VexaSell.PaymentEntry

/// The customer payment entry of one opening: a customer, the direction, the mode of payment and the
/// amount, allocated to the customer's unpaid invoices (or a deposit), submitted and its receipt
/// printed. Landscape shows two panes (the payment, then the customer and the invoices), portrait one
/// scrolling form with a bar of buttons; both bind the same cubit, so turning keeps what was typed.
///
/// The opener pushes this page with `page`, the screen's C++ half (PaymentEntryPage), and deletes it once
/// the page has closed it.
AppDirectionalScaffold {
    id: root

    required property PaymentEntryPage page
    /// The POS drawer's C++ half (a PosScreenDrawer) given by the opener; none shows no menu.
    property QtObject drawerPage: null
    readonly property PaymentEntryCubit cubit: page.cubit
    readonly property var entry: cubit.state
    readonly property bool landscape: width > height
    readonly property bool formShown: entry.phase === PaymentEntryPhase.Submitted
                                      || entry.phase === PaymentEntryPhase.InvoicesLoaded
                                      || entry.phase === PaymentEntryPhase.MasterDataLoaded

    objectName: "paymentEntryScreen"
    title: qsTr("payment_entry")

    Component.onCompleted: root.cubit.loadMasterData()
    Component.onDestruction: root.page.close()

    Connections {
        target: root.page

        function onLeaveAccepted() {
            Navigation.goBack(undefined);
        }
    }

    header: CustomAppBar {
        title: root.title
        // An entry not yet sent is left only once the user agrees to lose it.
        hasBackButton: false
        leading: AppBarButton {
            objectName: "appBarBack"
            text: qsTr("back")
            icon.source: AppDirectionality.isRightToLeft ? "qrc:/assets/arrow_forward.svg" : "qrc:/assets/arrow_back.svg"
            icon.width: 20
            icon.height: 20
            color: AppStyle.textColor
            onClicked: root.page.leave()
        }

        // Portrait closes the shift from its drawer, when it has one.
        AppBarButton {
            objectName: "paymentEntryCloseShift"
            visible: root.page.canCloseShift && (root.landscape || root.drawerPage === null)
            text: qsTr("close_shift")
            icon.source: "qrc:/assets/close_shift.svg"
            onClicked: root.page.closeShift()
        }
        AppBarButton {
            id: menuButton

            objectName: "posDrawerMenu"
            text: qsTr("open_menu")
            icon.source: "qrc:/assets/menu.svg"
            visible: root.drawerPage !== null
            onClicked: posDrawer.item.open()
        }
    }

    // The drawer is the client's (VexaSell.App), so it is loaded by its address.
    Loader {
        id: posDrawer

        anchors.fill: parent
        Component.onCompleted: {
            if (root.drawerPage)
                setSource("qrc:/qt/qml/VexaSell/PosHome/PosScreenDrawerView.qml",
                          { page: root.drawerPage, screen: root, menuButton: menuButton });
        }
    }

    footer: Pane {
        objectName: "paymentEntryBottomBar"
        visible: !root.landscape && root.formShown
        padding: 12
        background: Rectangle {
            color: "white"
        }

        RowLayout {
            anchors.fill: parent
            spacing: 12

            PrimaryAction {
                objectName: "portraitPaymentEntryPrimary"
                Layout.fillWidth: true
                cubit: root.cubit
            }
            NewEntryButton {
                objectName: "portraitPaymentEntryNew"
                Layout.fillWidth: true
                cubit: root.cubit
            }
        }
    }

    // Portrait reloads by pull-to-refresh; F5 does the same from the keyboard.
    Shortcut {
        sequence: StandardKey.Refresh
        enabled: !root.landscape
        onActivated: root.cubit.loadMasterData()
    }

    CustomLoadingIndicator {
        objectName: "paymentEntryLoading"
        anchors.centerIn: parent
        visible: root.entry.phase === PaymentEntryPhase.Loading
    }
    Label {
        objectName: "paymentEntryError"
        anchors.centerIn: parent
        width: parent.width - 40
        visible: root.entry.phase === PaymentEntryPhase.Error
        text: root.entry.errorText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: AppStyle.errorColor
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
    Loader {
        anchors.fill: parent
        active: root.formShown
        sourceComponent: root.landscape ? landscapeForm : portraitForm
    }

    // The customer field of both layouts; dimmed once the entry is submitted.
    component CustomerField: PersonSelectorField {
        objectName: "paymentEntryCustomer"
        enabled: !root.entry.isSubmitted
        opacity: enabled ? 1 : 0.5
        title: qsTr("customers")
        selectorTitle: qsTr("select_customer")
        searchHint: qsTr("listing_customer_search_hint")
        posProfileId: root.page.posProfileId
        siteAddress: root.page.siteAddress
        showDetails: root.cubit.online
        selected: root.entry.hasCustomer ? root.entry.selectedCustomer : undefined
        onChosen: row => root.cubit.chooseCustomer(row)
        onCleared: root.cubit.clearCustomer()
    }

    // The number the server gave the submitted entry, for the cashier to note or quote.
    component EntryNumber: Label {
        objectName: "paymentEntryNumber"
        visible: root.entry.isSubmitted && root.entry.paymentEntryId.length > 0
        text: Localization.valueOfFormat("payment_entry_number_format", [root.entry.paymentEntryId])
        textFormat: Text.PlainText
        font.pixelSize: 16
        font.weight: Font.DemiBold
        color: AppStyle.primaryColor
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Notification
        Accessible.name: text
    }

    // The two layouts.

    Component {
        id: portraitForm

        Flickable {
            id: flickable

            objectName: "paymentEntryPortrait"
            contentHeight: portraitColumn.implicitHeight + 40
            clip: true
            boundsBehavior: Flickable.DragOverBounds
            ScrollBar.vertical: ScrollBar {}
            onDragEnded: {
                if (flickable.contentY < -80)
                    root.cubit.loadMasterData();
            }

            FocusInSight {
                window: root.Window.window
                view: flickable
                content: portraitColumn
            }

            ColumnLayout {
                id: portraitColumn

                x: 20
                y: 20
                width: flickable.width - 40
                spacing: 12

                EntryNumber {
                    Layout.fillWidth: true
                }
                CustomerField {
                    Layout.fillWidth: true
                }
                NeedsCustomer {
                    Layout.fillWidth: true
                    page: root.page

                    ColumnLayout {
                        width: parent.width
                        spacing: 12

                        DirectionChoice {
                            Layout.fillWidth: true
                            cubit: root.cubit
                        }
                        PaymentCard {
                            Layout.fillWidth: true
                            cubit: root.cubit
                            landscape: false
                        }
                        CustomLoadingIndicator {
                            Layout.alignment: Qt.AlignHCenter
                            visible: root.entry.isLoadingInvoices
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            visible: root.entry.hasInvoices && !root.entry.isLoadingInvoices
                            spacing: 12

                            DepositSwitch {
                                visible: root.entry.isReceive
                                cubit: root.cubit
                            }
                            PaymentEntryCard {
                                Layout.fillWidth: true
                                title: qsTr("unpaid_invoices")
                                dimmed: root.entry.isDepositMode

                                InvoicesTable {
                                    Layout.fillWidth: true
                                    page: root.page
                                    rowLimit: 5
                                }
                            }
                            AccountDimensionCard {
                                Layout.fillWidth: true
                                visible: root.entry.isDepositMode
                                cubit: root.cubit
                                landscape: false
                            }
                            TotalsCard {
                                Layout.fillWidth: true
                                cubit: root.cubit
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: landscapeForm

        RowLayout {
            objectName: "paymentEntryLandscape"
            spacing: 0

            ScrollView {
                id: paymentPane

                Layout.preferredWidth: root.width * 0.6
                Layout.fillHeight: true
                contentWidth: availableWidth

                ColumnLayout {
                    x: 20
                    width: paymentPane.availableWidth - 40
                    spacing: 12

                    Item {
                        Layout.preferredHeight: 8
                    }
                    PaymentEntryCard {
                        Layout.fillWidth: true
                        dimmed: !root.entry.depositAvailable || root.entry.isSubmitted

                        DepositSwitch {
                            cubit: root.cubit
                        }
                        AccountDimensionCard {
                            Layout.fillWidth: true
                            dimmed: !root.entry.isDepositMode
                            cubit: root.cubit
                            landscape: true
                        }
                    }
                    PaymentCard {
                        Layout.fillWidth: true
                        cubit: root.cubit
                        landscape: true
                    }
                    TotalsCard {
                        Layout.fillWidth: true
                        cubit: root.cubit
                    }
                    PrimaryAction {
                        objectName: "landscapePaymentEntryPrimary"
                        Layout.fillWidth: true
                        cubit: root.cubit
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: AppStyle.dividerColor

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 12

                    EntryNumber {
                        Layout.fillWidth: true
                    }
                    CustomerField {
                        Layout.fillWidth: true
                    }
                    NeedsCustomer {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        implicitHeight: 100
                        page: root.page

                        ScrollView {
                            id: customerPane

                            anchors.fill: parent
                            contentWidth: availableWidth

                            ColumnLayout {
                                width: customerPane.availableWidth
                                spacing: 12

                                DirectionChoice {
                                    Layout.fillWidth: true
                                    cubit: root.cubit
                                }
                                PaymentEntryCard {
                                    Layout.fillWidth: true
                                    title: qsTr("unpaid_invoices")
                                    dimmed: root.entry.isDepositMode

                                    CustomLoadingIndicator {
                                        Layout.alignment: Qt.AlignHCenter
                                        visible: root.entry.isLoadingInvoices
                                    }
                                    InvoicesTable {
                                        Layout.fillWidth: true
                                        visible: root.entry.hasInvoices && !root.entry.isLoadingInvoices
                                        page: root.page
                                        rowLimit: 4
                                    }
                                }
                            }
                        }
                    }
                    NewEntryButton {
                        objectName: "landscapePaymentEntryNew"
                        Layout.fillWidth: true
                        cubit: root.cubit
                    }
                }
            }
        }
    }
}
