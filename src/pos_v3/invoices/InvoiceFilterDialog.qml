pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Invoices

/// The filter form of the invoice search: posting dates from and to, customer name and mobile, invoice
/// number. It stays open with the cubit's message while the values are invalid, and closes once they
/// are applied.
AppPopup {
    id: root

    required property InvoiceListCubit controller

    objectName: "invoiceFilterDialog"
    title: qsTr("filters")
    barrierDismissible: false

    onAboutToShow: {
        const values = root.controller.filterValues;
        for (let i = 0; i < fields.count; ++i) {
            const field = fields.itemAt(i);
            field.text = values[field.key];
        }
        message.text = "";
    }

    function apply() {
        const values = {};
        for (let i = 0; i < fields.count; ++i) {
            const field = fields.itemAt(i);
            values[field.key] = field.text.trim();
        }
        const verdict = root.controller.validateFilters(values);
        if (!verdict.isValid) {
            message.text = verdict.message;
            return;
        }
        root.controller.updateFilters(values);
        root.close();
    }

    ColumnLayout {
        width: parent.width
        spacing: 8

        Repeater {
            id: fields

            model: [
                { key: "posting_date_from", date: true },
                { key: "posting_date_to", date: true },
                { key: "customer_name", date: false },
                { key: "customer_mobile", date: false },
                { key: "invoice_number", date: false }
            ]

            delegate: TextField {
                id: field

                required property var modelData
                readonly property string key: modelData.key

                objectName: "invoiceFilter_" + key
                Layout.fillWidth: true
                placeholderText: modelData.date ? qsTr(key) + " (" + qsTr("date_format_hint") + ")" : qsTr(key)
                inputMethodHints: modelData.date ? Qt.ImhDate : Qt.ImhNone
                horizontalAlignment: Text.AlignLeft
                selectByMouse: true
                Accessible.name: qsTr(key)
                onAccepted: root.apply()
            }
        }
        Label {
            id: message

            objectName: "invoiceFilterMessage"
            Layout.fillWidth: true
            visible: text.length > 0
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppStyle.errorColor
            Accessible.role: Accessible.Notification
            Accessible.name: text
        }
    }

    actions: [
        Button {
            objectName: "invoiceFilterCancel"
            text: qsTr("cancel")
            Accessible.name: text
            onClicked: root.close()
        },
        Button {
            objectName: "invoiceFilterApply"
            text: qsTr("apply")
            Accessible.name: text
            onClicked: root.apply()
        }
    ]
}
