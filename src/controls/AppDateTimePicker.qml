import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets

/// A wheel-style date and time picker limited to a range (DateTimePickerModel): day, month and year wheels
/// for a date, hour and minute wheels for a time, both for a date and time. Every change the user makes is
/// passed on by `picked(dateTime)`:
///
///     AppDateTimePicker {
///         mode: DateTimePickerModel.Date
///         minimum: new Date(2020, 0, 1)
///         maximum: new Date()
///         dateTime: form.referenceDate
///         onPicked: dateTime => form.referenceDate = dateTime
///     }
///
/// Each wheel takes the focus in the Tab order, turns with Up and Down, a click on a value or a notch of
/// the mouse wheel, and is named for screen readers.
Item {
    id: root

    property alias mode: rules.mode
    property alias minimum: rules.minimum
    property alias maximum: rules.maximum
    /// The initial moment; afterwards the picked one.
    property alias dateTime: rules.dateTime

    signal picked(date dateTime)

    implicitWidth: wheels.implicitWidth
    implicitHeight: 200

    DateTimePickerModel {
        id: rules

        onPicked: dateTime => root.picked(dateTime)
    }

    RowLayout {
        id: wheels

        anchors.fill: parent
        spacing: 4

        Wheel {
            objectName: "dayWheel"
            visible: rules.mode !== DateTimePickerModel.Time
            Accessible.name: qsTr("day")
            values: rules.days
            value: rules.day
            onChosen: value => rules.setDay(value)
        }
        Wheel {
            objectName: "monthWheel"
            visible: rules.mode !== DateTimePickerModel.Time
            Layout.preferredWidth: 90
            Accessible.name: qsTr("month")
            values: rules.months
            texts: rules.monthNames
            value: rules.month
            onChosen: value => rules.setMonth(value)
        }
        Wheel {
            objectName: "yearWheel"
            visible: rules.mode !== DateTimePickerModel.Time
            Layout.preferredWidth: 80
            Accessible.name: qsTr("year")
            values: rules.years
            value: rules.year
            onChosen: value => rules.setYear(value)
        }
        Wheel {
            objectName: "hourWheel"
            visible: rules.mode !== DateTimePickerModel.Date
            Accessible.name: qsTr("hour")
            values: rules.hours
            value: rules.hour
            twoDigits: true
            onChosen: value => rules.setHour(value)
        }
        Wheel {
            objectName: "minuteWheel"
            visible: rules.mode !== DateTimePickerModel.Date
            Accessible.name: qsTr("minute")
            values: rules.minutes
            value: rules.minute
            twoDigits: true
            onChosen: value => rules.setMinute(value)
        }
    }

    /// One wheel over a list of numbers; the user's turns are reported by chosen(value).
    component Wheel: Tumbler {
        id: wheel

        property var values: []
        property var texts: []
        property int value
        property bool twoDigits: false

        signal chosen(int value)

        function commit() {
            if (currentIndex >= 0 && currentIndex < values.length && values[currentIndex] !== value)
                chosen(values[currentIndex]);
        }

        // A key turns from the chosen value, not from the view's own index: after a new list of values
        // (another month's days) that index can lag behind, and a key press would only catch it up.
        function turn(step: int) {
            const next = values.indexOf(value) + step;
            if (step !== 0 && next >= 0 && next < values.length)
                chosen(values[next]);
        }

        Layout.fillHeight: true
        Layout.preferredWidth: 60
        model: values.length
        currentIndex: values.indexOf(value)
        visibleItemCount: 5
        wrap: false
        focusPolicy: Qt.StrongFocus
        Keys.onUpPressed: turn(-1)
        Keys.onDownPressed: turn(1)
        Accessible.description: currentIndex >= 0 && currentIndex < values.length
                                ? (texts.length > currentIndex ? texts[currentIndex] : String(values[currentIndex])) : ""
        // Only the user's turns count; a new list of values moves the index by itself.
        onCurrentIndexChanged: {
            if (moving || activeFocus)
                commit();
        }
        onMovingChanged: {
            if (!moving)
                commit();
        }

        // Explicitly a Component: Qt 6.4 does not make one for an inline component's delegate.
        delegate: Component {
            Label {
                required property int index
                // A new list of values (another month's days) drops delegates past its end.
                readonly property bool inList: index < wheel.values.length

                text: !inList ? "" : wheel.texts.length > index ? String(wheel.texts[index])
                      : wheel.twoDigits ? String(wheel.values[index]).padStart(2, "0") : String(wheel.values[index])
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.family: AppStyle.fontFamily
                font.pixelSize: 16
                font.bold: index === wheel.currentIndex
                color: AppStyle.textColor
                // The wheel's attached values exist only once the delegate stands in the wheel.
                opacity: parent ? 1.0 - Math.abs(Tumbler.displacement) / (wheel.visibleItemCount / 2) : 0
                Accessible.ignored: true
            }
        }

        // Over the wheel's view, which would only scroll by pixels and takes no click: a click takes the
        // value under it and a notch turns one value, as a key does. A drag still flicks the view.
        Item {
            anchors.fill: parent
            z: 1

            TapHandler {
                onTapped: point => wheel.turn(Math.round((point.position.y - parent.height / 2)
                                                         / (parent.height / wheel.visibleItemCount)))
            }

            WheelHandler {
                property int travel: 0

                target: null
                onWheel: event => {
                    travel += event.angleDelta.y;
                    const notches = Math.trunc(travel / 120);
                    travel -= notches * 120;
                    if (notches !== 0)
                        wheel.turn(-notches);
                }
            }
        }

        Rectangle {
            anchors.fill: parent
            visible: wheel.visualFocus
            color: "transparent"
            radius: 6
            border.width: 2
            border.color: AppStyle.primaryColor
        }
    }
}
