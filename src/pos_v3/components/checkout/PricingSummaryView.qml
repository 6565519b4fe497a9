import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The totals under a cart, as the receipt prints them. In landscape an expandable summary folds to
/// the grand total (and the outstanding amount when it differs).
ColumnLayout {
    id: root

    required property PricingSummary summary
    property string currencyId
    property string currencyTitle

    readonly property bool landscape: ContextExtensions.isLandscape
    readonly property bool folded: root.landscape && root.summary.expandable && !root.summary.expanded

    visible: root.summary.shown
    spacing: 4
    LayoutMirroring.enabled: AppDirectionality.isRightToLeft
    LayoutMirroring.childrenInherit: true

    component SummaryRow: RowLayout {
        id: row

        property string labelKey
        /// Written after the label (the discount's percent).
        property string labelSuffix
        property string amount
        /// Every line of the portrait column is bold.
        property bool bold: !root.landscape
        /// The label's and the amount's colour; the default text colour when unset.
        property color color: AppStyle.textColor
        /// The amount as it reads: the figure and the currency.
        readonly property string text: CurrencyAmount.text(row.amount, root.currencyTitle)

        Layout.fillWidth: true
        Accessible.role: Accessible.StaticText
        Accessible.name: qsTr(row.labelKey) + row.labelSuffix + " " + row.text

        Label {
            objectName: row.objectName + "Label"
            text: qsTr(row.labelKey) + row.labelSuffix
            color: row.color
            font.bold: row.bold
            Layout.fillWidth: true
            Accessible.ignored: true
        }
        CurrencyAmountText {
            amount: row.amount
            currencyId: root.currencyId
            currencyTitle: root.currencyTitle
            color: row.color
            font.bold: row.bold
            Accessible.ignored: true
        }
    }

    AppFlatButton {
        objectName: "summaryFold"
        visible: root.landscape && root.summary.expandable
        text: root.summary.expanded ? qsTr("show_less") : qsTr("show_more")
        onClicked: root.summary.expanded = !root.summary.expanded
    }
    SummaryRow {
        objectName: "netTotalRow"
        visible: !root.folded
        labelKey: "net_total"
        amount: root.summary.netTotal
        bold: true
    }
    SummaryRow {
        objectName: "taxesRow"
        visible: !root.folded
        labelKey: "taxes"
        amount: root.summary.taxes
    }
    SummaryRow {
        objectName: "totalRow"
        visible: !root.folded && root.summary.hasDiscount
        labelKey: "total"
        amount: root.summary.total
    }
    // The discount stands out in green, on a light grey band in landscape.
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: discountRow.implicitHeight
        visible: !root.folded && root.summary.hasDiscount
        color: root.landscape ? AppStyle.backgroundColor : "transparent"

        SummaryRow {
            id: discountRow

            objectName: "discountRow"
            anchors.fill: parent
            labelKey: "discount"
            labelSuffix: " \u2022 " + root.summary.discountPercent
            amount: root.summary.discountAmount
            bold: true
            color: AppStyle.successColor
        }
    }
    SummaryRow {
        objectName: "grandTotalRow"
        labelKey: "grand_total"
        amount: root.summary.grandTotal
        bold: true
    }
    SummaryRow {
        objectName: "outstandingRow"
        visible: root.folded ? root.summary.showOutstandingCollapsed
                             : (root.landscape ? root.summary.showOutstandingLandscape
                                               : root.summary.showOutstandingPortrait)
        labelKey: "outstanding"
        amount: root.folded ? root.summary.cartOutstanding : root.summary.outstanding
    }
}
