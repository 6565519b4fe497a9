import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.PaymentEntry

/// The rows of an unpaid-invoice table: the header (the box that ticks every loaded invoice and the
/// column titles) and one row per invoice of the model, each ticked by its box or a tap on its texts.
ColumnLayout {
    id: root

    required property PaymentEntryPage page
    required property UnpaidInvoicesModel invoices
    /// The objectName prefix of the rows ("invoice" in the card, "fullInvoice" in the whole list).
    property string namePrefix: "invoice"
    /// Column widths: the id column takes what the others leave. A narrow table shows the due date
    /// under the id instead of in a column of its own.
    readonly property bool narrow: width < 480
    readonly property real amountWidth: width >= 520 ? 110 : 80
    readonly property real dateWidth: 140
    property int headerRevision: 0

    spacing: 0

    Connections {
        target: root.invoices
        function onHeaderDataChanged() { root.headerRevision++; }
        function onModelReset() { root.headerRevision++; }
    }

    // Read again when the headers change, and when the model gets its cubit, whose currency they name: a
    // table built again (a turn of the window) may read them before.
    function header(column: int): string {
        return root.headerRevision >= 0 && root.invoices.cubit ? root.invoices.headerData(column, Qt.Horizontal) : "";
    }

    // A column title over its column, whatever its text.
    component HeaderLabel: Label {
        required property int column

        anchors.verticalCenter: parent.verticalCenter
        text: root.header(column)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: AppStyle.fontFamily
        font.weight: Font.DemiBold
        font.pixelSize: 12
        horizontalAlignment: Text.AlignLeft
        Accessible.role: Accessible.ColumnHeader
        Accessible.name: text
    }

    // A positioner, not a layout: the row layout left the date title out after the date column came
    // back (a wider table) and drew it over the others. The widths are the rows' own.
    Row {
        id: headerRow

        readonly property real idWidth: Math.max(0, width - allBox.width - 2 * root.amountWidth
                                                    - (root.narrow ? 0 : root.dateWidth + spacing)
                                                    - (root.page.canOpenDocuments ? 32 + spacing : 0) - 3 * spacing)

        Layout.fillWidth: true
        spacing: 4

        CheckBox {
            id: allBox

            objectName: root.namePrefix + "TickAll"
            width: 40
            focusPolicy: Qt.StrongFocus
            checked: root.invoices.allSelected
            Accessible.name: qsTr("select_all_invoices")
            Accessible.onPressAction: if (enabled) allBox.activate()
            Keys.onReturnPressed: allBox.activate()
            Keys.onEnterPressed: allBox.activate()
            onClicked: {
                root.invoices.toggleAll();
                checked = Qt.binding(() => root.invoices.allSelected);
            }
            function activate() {
                allBox.toggle();
                allBox.clicked();
            }
        }
        HeaderLabel {
            objectName: root.namePrefix + "Header_id"
            width: headerRow.idWidth
            column: UnpaidInvoicesModel.IdColumn
        }
        HeaderLabel {
            objectName: root.namePrefix + "Header_outstanding"
            width: root.amountWidth
            column: UnpaidInvoicesModel.OutstandingColumn
        }
        HeaderLabel {
            objectName: root.namePrefix + "Header_allocated"
            width: root.amountWidth
            column: UnpaidInvoicesModel.AllocatedColumn
        }
        HeaderLabel {
            objectName: root.namePrefix + "Header_dueDate"
            visible: !root.narrow
            width: root.dateWidth
            column: UnpaidInvoicesModel.DueDateColumn
        }
    }

    Repeater {
        model: root.invoices
        delegate: Rectangle {
            id: row

            required property int index
            required property string invoiceId
            required property string outstanding
            required property string allocated
            required property string dueDate
            required property bool selected
            required property string pdfLink

            Layout.fillWidth: true
            implicitHeight: cells.implicitHeight + 8
            color: selected ? Qt.rgba(0.92, 0.33, 0.2, 0.08) : "transparent"
            border.width: 0

            Rectangle {
                anchors.top: parent.top
                width: parent.width
                height: 1
                color: AppStyle.dividerColor
            }
            TapHandler {
                onTapped: root.invoices.toggle(row.index)
            }

            RowLayout {
                id: cells

                anchors.fill: parent
                anchors.topMargin: 4
                anchors.bottomMargin: 4
                spacing: 4

                CheckBox {
                    id: tick

                    objectName: root.namePrefix + "Tick_" + row.invoiceId
                    Layout.preferredWidth: 40
                    Layout.minimumWidth: 40
                    Layout.maximumWidth: 40
                    focusPolicy: Qt.StrongFocus
                    checked: row.selected
                    Accessible.name: row.invoiceId + ", " + qsTr("outstanding") + " " + row.outstanding + ", " + qsTr("allocated") + " " + row.allocated
                    Accessible.onPressAction: if (enabled) tick.activate()
                    Keys.onReturnPressed: tick.activate()
                    Keys.onEnterPressed: tick.activate()
                    onClicked: {
                        root.invoices.toggle(row.index);
                        checked = Qt.binding(() => row.selected);
                    }
                    function activate() {
                        tick.toggle();
                        tick.clicked();
                    }
                }
                Column {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0

                    Label {
                        width: parent.width
                        // Ids and amounts keep their left-to-right order in Arabic.
                        text: "\u200E" + row.invoiceId
                        textFormat: Text.PlainText
                        wrapMode: Text.WrapAnywhere
                        font.family: AppStyle.fontFamily
                        horizontalAlignment: Text.AlignLeft
                        Accessible.ignored: true
                    }
                    Label {
                        width: parent.width
                        visible: root.narrow
                        text: row.dueDate
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: AppStyle.fontFamily
                        font.pixelSize: 11
                        color: AppStyle.dimmedTextColor
                        horizontalAlignment: Text.AlignLeft
                        Accessible.ignored: true
                    }
                }
                Label {
                    objectName: root.namePrefix + "Outstanding_" + row.invoiceId
                    Layout.preferredWidth: root.amountWidth
                    Layout.minimumWidth: root.amountWidth
                    Layout.maximumWidth: root.amountWidth
                    text: "\u200E" + row.outstanding
                    textFormat: Text.PlainText
                    font.family: AppStyle.fontFamily
                    horizontalAlignment: Text.AlignLeft
                    Accessible.ignored: true
                }
                Label {
                    objectName: root.namePrefix + "Allocated_" + row.invoiceId
                    Layout.preferredWidth: root.amountWidth
                    Layout.minimumWidth: root.amountWidth
                    Layout.maximumWidth: root.amountWidth
                    text: "\u200E" + row.allocated
                    textFormat: Text.PlainText
                    font.family: AppStyle.fontFamily
                    horizontalAlignment: Text.AlignLeft
                    Accessible.ignored: true
                }
                Label {
                    objectName: root.namePrefix + "DueDate_" + row.invoiceId
                    Layout.preferredWidth: root.dateWidth
                    Layout.minimumWidth: root.dateWidth
                    Layout.maximumWidth: root.dateWidth
                    visible: !root.narrow
                    text: row.dueDate
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: AppStyle.fontFamily
                    font.pixelSize: 12
                    horizontalAlignment: Text.AlignLeft
                    Accessible.ignored: true
                }
                AppFlatButton {
                    id: details

                    objectName: root.namePrefix + "Document_" + row.invoiceId
                    Layout.preferredWidth: 32
                    Layout.minimumWidth: 32
                    Layout.maximumWidth: 32
                    visible: root.page.canOpenDocuments
                    text: qsTr("open_invoice_document") + " " + row.invoiceId
                    onClicked: root.page.openDocument(row.pdfLink, row.invoiceId)
                    contentItem: Item {
                        implicitWidth: 22
                        implicitHeight: 22
                        Rectangle {
                            anchors.centerIn: parent
                            width: 20
                            height: 20
                            radius: 10
                            color: "transparent"
                            border.color: AppStyle.primaryColor
                            border.width: 2
                            Label {
                                anchors.centerIn: parent
                                text: "i"
                                color: AppStyle.primaryTextColor
                                font.bold: true
                                Accessible.ignored: true
                            }
                        }
                    }
                }
            }
        }
    }
}
