import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// The row view of the client: up to four parts (leading, title, subtitle, trailing) placed by the list
/// tile's geometry (ListTileLayout), mirrored right to left.
///
///     CustomListTile {
///         title: customer.name
///         subtitle: customer.phone
///         leading: Image { source: "qrc:/assets/Avatar-2.svg"; sourceSize: Qt.size(24, 24) }
///         tappable: true
///         onClicked: root.choose(customer)
///     }
///
/// The texts are plain text; `titleItem` and `subtitleItem` replace them with views of their own (laid out
/// at the tile's text width). Side parts may colour themselves with `iconColor`. A tile with a tap action
/// says so with `tappable`: only then does it take the focus in the Tab order (highlighted in
/// `focusColor`), show the click cursor and run `clicked()` on a tap, Space, Enter, Return or the
/// accessibility interface's press action, and only while enabled. Screen readers read a list item named by
/// its texts and told whether it is selected.
ItemDelegate {
    id: root

    property string title
    property string subtitle
    /// A view in place of the title text.
    property Item titleItem
    /// A view in place of the subtitle text.
    property Item subtitleItem
    property Item leading
    property Item trailing
    property bool dense: false
    /// Visual density steps (each 4 logical pixels), horizontal and vertical.
    property int horizontalDensity: 0
    property int verticalDensity: 0
    /// The content inset at the start and the end of the line (above and below: topPadding, bottomPadding).
    property real startPadding: 16
    property real endPadding: 16
    /// The tile has a tap action (clicked()).
    property bool tappable: false
    property bool selected: false
    property color focusColor: AppStyle.focusColor
    /// The background of a selected tile; transparent leaves it unmarked.
    property color selectedTileColor: "transparent"

    /// The colour of the side parts' icons.
    readonly property color iconColor: !enabled ? AppStyle.disabledColor : selected ? AppStyle.primaryColor : "#73000000"
    readonly property color titleColor: !enabled ? AppStyle.disabledColor : selected ? AppStyle.primaryTextColor : AppStyle.textColor
    readonly property color subtitleColor: !enabled ? AppStyle.disabledColor
                                                    : selected ? AppStyle.primaryTextColor : AppStyle.secondaryTextColor
    readonly property alias titleFontSize: geometry.titleFontSize
    readonly property alias subtitleFontSize: geometry.subtitleFontSize

    readonly property Item _title: titleItem ? titleItem : titleLabel
    readonly property Item _subtitle: subtitleItem ? subtitleItem : subtitleLabel
    readonly property bool _hasSubtitle: subtitleItem !== null || subtitle.length > 0

    focusPolicy: tappable && enabled ? Qt.TabFocus : Qt.NoFocus
    hoverEnabled: tappable
    leftPadding: mirrored ? endPadding : startPadding
    rightPadding: mirrored ? startPadding : endPadding
    topPadding: 0
    bottomPadding: 0
    leftInset: 0
    rightInset: 0
    topInset: 0
    bottomInset: 0
    implicitWidth: leftPadding + rightPadding + geometry.implicitWidth
    implicitHeight: topPadding + bottomPadding + geometry.height
    font.family: AppStyle.fontFamily

    Accessible.name: [title, subtitle].filter(part => part.length > 0).join(", ")
    Accessible.selectable: true
    Accessible.selected: selected
    Accessible.onPressAction: _private.activate()
    Keys.onReturnPressed: _private.activate()
    Keys.onEnterPressed: _private.activate()

    ListTileLayout {
        id: geometry

        width: root.availableWidth
        dense: root.dense
        horizontalDensity: root.horizontalDensity
        verticalDensity: root.verticalDensity
        rightToLeft: root.mirrored
        hasLeading: root.leading !== null
        leadingWidth: root.leading ? root.leading.width : 0
        leadingHeight: root.leading ? root.leading.height : 0
        hasTrailing: root.trailing !== null
        trailingWidth: root.trailing ? root.trailing.width : 0
        trailingHeight: root.trailing ? root.trailing.height : 0
        titleHeight: root._title.height
        titleBaseline: root._title.baselineOffset
        titleImplicitWidth: root._title.implicitWidth
        hasSubtitle: root._hasSubtitle
        subtitleHeight: root._hasSubtitle ? root._subtitle.height : 0
        subtitleBaseline: root._hasSubtitle ? root._subtitle.baselineOffset : 0
        subtitleImplicitWidth: root._hasSubtitle ? root._subtitle.implicitWidth : 0
    }

    contentItem: Item {
        Item {
            x: geometry.leading.x
            y: geometry.leading.y
            width: geometry.leading.width
            height: geometry.leading.height
            children: root.leading ? [root.leading] : []
        }
        Item {
            x: geometry.titleX
            y: geometry.titleY
            width: geometry.textWidth
            height: root._title.height
            children: root.titleItem ? [root.titleItem] : [titleLabel]
        }
        Item {
            x: geometry.subtitleX
            y: geometry.subtitleY
            width: geometry.textWidth
            height: root._hasSubtitle ? root._subtitle.height : 0
            visible: root._hasSubtitle
            children: root.subtitleItem ? [root.subtitleItem] : [subtitleLabel]
        }
        Item {
            x: geometry.trailing.x
            y: geometry.trailing.y
            width: geometry.trailing.width
            height: geometry.trailing.height
            children: root.trailing ? [root.trailing] : []
        }
    }

    background: Rectangle {
        color: root.selected && root.selectedTileColor.a > 0 ? root.selectedTileColor : "transparent"

        Rectangle {
            anchors.fill: parent
            visible: root.tappable && root.enabled && (root.visualFocus || root.down)
            color: root.focusColor
        }
    }

    Label {
        id: titleLabel

        // Kept as the tile's own child while a titleItem stands in for it: then it must not draw too.
        visible: root.titleItem === null
        width: geometry.textWidth
        height: text.length > 0 ? implicitHeight : 0
        text: root.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft // mirrored in Arabic
        font.family: AppStyle.fontFamily
        font.pixelSize: geometry.titleFontSize
        font.weight: Font.Medium
        color: root.titleColor
        Accessible.ignored: true

        Behavior on color {
            ColorAnimation { duration: 200 }
        }
    }
    Label {
        id: subtitleLabel

        visible: root.subtitleItem === null
        width: geometry.textWidth
        text: root.subtitle
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        font.family: AppStyle.fontFamily
        font.pixelSize: geometry.subtitleFontSize
        color: root.subtitleColor
        Accessible.ignored: true

        Behavior on color {
            ColorAnimation { duration: 200 }
        }
    }

    // Views given in place of the texts take the tile's text width.
    Binding {
        target: root.titleItem
        property: "width"
        value: geometry.textWidth
        when: root.titleItem !== null
    }
    Binding {
        target: root.subtitleItem
        property: "width"
        value: geometry.textWidth
        when: root.subtitleItem !== null
    }

    HoverHandler {
        cursorShape: root.tappable && root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    QtObject {
        id: _private

        function activate() {
            if (root.tappable && root.enabled)
                root.clicked();
        }
    }
}
