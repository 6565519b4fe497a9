pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Quotation

/// The offers of the last validation: each one ticked or not; "apply" sends the selection and validates
/// again, "close" returns to the catalogue.
ColumnLayout {
    id: root

    required property QuotationDesk desk

    objectName: "quotationOffers"
    spacing: 8

    RowLayout {
        Layout.fillWidth: true

        Label {
            Layout.fillWidth: true
            text: qsTr("offers")
            font.bold: true
            horizontalAlignment: Text.AlignLeft
        }
        AppFlatButton {
            objectName: "quotationOffersClose"
            text: qsTr("close")
            onClicked: root.desk.toggleOffers()
        }
    }
    Label {
        Layout.fillWidth: true
        visible: root.desk.offers.length === 0
        text: qsTr("no_offers")
        color: AppStyle.dimmedTextColor
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
    ListView {
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        model: root.desk.offers
        activeFocusOnTab: false

        delegate: CheckBox {
            required property var modelData
            required property int index

            objectName: "quotationOffer" + index
            width: ListView.view.width
            text: modelData.title
            checked: modelData.selected
            Accessible.name: text
            Keys.onReturnPressed: root.desk.toggleOffer(index)
            Keys.onEnterPressed: root.desk.toggleOffer(index)
            // The holder owns the selection.
            onToggled: {
                root.desk.toggleOffer(index);
                checked = Qt.binding(() => modelData.selected);
            }
        }
    }
    AppFlatButton {
        objectName: "quotationOffersApply"
        Layout.alignment: Qt.AlignHCenter
        enabled: root.desk.offers.length > 0 && !root.desk.busy
        text: qsTr("apply")
        onClicked: root.desk.applyOffers()
    }
}
