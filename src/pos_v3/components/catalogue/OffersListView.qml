import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The sale's offers: a card per offer that a tap (or Space, Enter, Return) ticks or unticks, the summary
/// of available and applied offers and "apply_offer", which sends the choices. With `closable` (the side
/// pane) a close icon hides the list and applying leaves it open; without it (a sheet) applying closes.
ColumnLayout {
    id: root

    required property SalesOffers offers
    property bool closable: false

    /// The list asks to be closed: its close icon, or an apply in a sheet.
    signal closeRequested()

    objectName: "offersList"
    spacing: 8
    LayoutMirroring.enabled: AppDirectionality.isRightToLeft
    LayoutMirroring.childrenInherit: true

    RowLayout {
        Layout.fillWidth: true

        Label {
            Layout.fillWidth: true
            text: qsTr("available_offers")
            color: AppStyle.primaryTextColor
            font.bold: true
            font.pixelSize: 16
            horizontalAlignment: Text.AlignLeft
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        AppFlatButton {
            objectName: "offersClose"
            visible: root.closable
            text: qsTr("close")
            onClicked: root.offers.close()
        }
    }
    Label {
        objectName: "noOffers"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: root.offers.availableCount === 0
        text: qsTr("no_offers_available")
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    ListView {
        objectName: "offerCards"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: root.offers.availableCount > 0
        clip: true
        spacing: 8
        model: root.offers
        activeFocusOnTab: false
        enabled: !root.offers.applying

        delegate: OfferCardView {
            required property int index
            required property var model

            objectName: "offerCard_" + index
            width: ListView.view.width
            applied: model.applied
            tappable: true
            onClicked: root.offers.toggle(index)
        }
    }
    Label {
        objectName: "offerSummary"
        Layout.fillWidth: true
        visible: root.offers.availableCount > 0
        text: root.offers.summaryText
        color: AppStyle.primaryTextColor
        font.bold: true
        font.pixelSize: 12
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    AppFlatButton {
        objectName: "applyOffer"
        Layout.fillWidth: true
        visible: root.offers.availableCount > 0
        enabled: !root.offers.applying
        text: qsTr("apply_offer")
        foregroundColor: AppStyle.successTextColor
        frameColor: AppStyle.successColor
        onClicked: {
            root.offers.apply();
            if (!root.closable)
                root.closeRequested();
        }
    }
}
