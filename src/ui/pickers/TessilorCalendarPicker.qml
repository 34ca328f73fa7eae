import QtQuick
import Tessilor
import QtQuick.Templates as T

// A month calendar on a picker card: the month's title with arrows, the
// weekday initials "Su" to "Sa", six weeks of days from a Sunday, and "Today"
// and "Done". Picking a day (or "Today") emits `edited` with that day at
// the time of day `date` already has; the owner writes it back into `date`.
// The arrows only change the month on display.
//
// Keyboard: the arrow keys pick the day before, after, a week before or after
// (the month follows); Page Up and Page Down change the month; Return is "Done".
PickerCard {
    id: picker

    property date date
    // Any instant in the month on display; set to `date` when the card is shown.
    property date month: PickerCalendar.now()
    property bool keyboardUsed: false

    signal edited(date value)
    signal done()

    readonly property var cells: {
        if (PickerCalendar.revision < 0) // read so that a change of the pins re-evaluates
            return undefined
        return PickerCalendar.monthGrid(month, date)
    }

    function selectDay(day) {
        edited(PickerCalendar.selectDay(day, date))
    }
    function selectToday() {
        edited(PickerCalendar.selectToday(date))
        month = PickerCalendar.now()
    }
    function shiftMonth(delta) {
        month = PickerCalendar.shiftMonth(month, delta)
    }
    function moveDays(days) {
        const moved = PickerCalendar.moveDays(date, days)
        edited(moved)
        if (!PickerCalendar.sameMonth(moved, month))
            month = moved
    }

    Component.onCompleted: month = isNaN(date.getTime()) ? PickerCalendar.now() : date

    contentItem: Item {
        implicitWidth: 276
        implicitHeight: layout.implicitHeight

        Column {
            id: layout
            width: parent.width
            spacing: 12

            Row {
                width: parent.width
                height: 28

                Text {
                    id: title
                    objectName: "monthTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - arrows.width
                    text: {
                        if (PickerCalendar.revision < 0) // read so that a change of the pins re-evaluates
                            return undefined
                        return PickerCalendar.monthTitle(picker.month)
                    }
                    textFormat: Text.PlainText
                    font.pixelSize: 17
                    font.weight: Font.Black
                    color: NeuPalette.ink
                }
                Row {
                    id: arrows
                    spacing: 6
                    CalendarArrowButton {
                        objectName: "previousMonth"
                        symbol: "chevron.left"
                        onClicked: picker.shiftMonth(-1)
                    }
                    CalendarArrowButton {
                        objectName: "nextMonth"
                        symbol: "chevron.right"
                        onClicked: picker.shiftMonth(1)
                    }
                }
            }

            Row {
                objectName: "weekdays"
                spacing: 4
                Repeater {
                    model: ["Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"]
                    Text {
                        width: 36
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData
                        font.pixelSize: 11
                        font.bold: true
                        font.letterSpacing: 1.1
                        color: NeuPalette.label
                    }
                }
            }

            // The six weeks; one focus stop for the keyboard.
            T.Control {
                id: grid
                objectName: "dayGrid"
                width: parent.width
                height: 6 * 36 + 5 * 12
                focus: true
                focusPolicy: Qt.TabFocus
                padding: 0

                Keys.onPressed: (event) => {
                    const steps = {
                        [Qt.Key_Left]: -1, [Qt.Key_Right]: 1, [Qt.Key_Up]: -7, [Qt.Key_Down]: 7
                    }
                    if (event.key in steps) {
                        picker.moveDays(steps[event.key])
                    } else if (event.key === Qt.Key_PageUp) {
                        picker.shiftMonth(-1)
                    } else if (event.key === Qt.Key_PageDown) {
                        picker.shiftMonth(1)
                    } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        picker.done()
                    } else {
                        return
                    }
                    picker.keyboardUsed = true
                    event.accepted = true
                }

                contentItem: Grid {
                    columns: 7
                    columnSpacing: 4
                    rowSpacing: 12

                    Repeater {
                        model: picker.cells
                        CalendarDayCell {
                            required property var modelData
                            cell: modelData
                            focusRing: grid.visualFocus || (grid.activeFocus && picker.keyboardUsed)
                            onClicked: picker.selectDay(modelData.day)
                        }
                    }
                }
            }

            Item {
                width: parent.width
                height: today.height + 4

                PickerTextButton {
                    id: today
                    objectName: "today"
                    anchors.bottom: parent.bottom
                    text: qsTr("Today")
                    color: NeuPalette.plum
                    onClicked: picker.selectToday()
                }
                PickerTextButton {
                    objectName: "done"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    text: qsTr("Done")
                    color: NeuPalette.muted
                    onClicked: picker.done()
                }
            }
        }
    }
}
