import QtQuick
import Tessilor
import QtQuick.Templates as T

// The time-of-day chooser of the time field: hours 1 to 12, minutes in steps
// of five (an odd minute of `date` keeps its own row), AM and PM, four presets
// and "Done". Every tap emits `edited` with `date`'s own day at the picked
// time, seconds 0; the owner writes it back into `date`.
PickerCard {
    id: picker

    property date date

    signal edited(date value)
    signal done()

    readonly property int hour: {
        if (PickerCalendar.revision < 0) // read so that a change of the pins re-evaluates
            return undefined
        return PickerCalendar.hour(date)
    }
    readonly property var presets: [
        { label: "8:00 AM", hour: 8, minute: 0 },
        { label: "Noon", hour: 12, minute: 0 },
        { label: "5:00 PM", hour: 17, minute: 0 },
        { label: "11:59 PM", hour: 23, minute: 59 },
    ]

    contentItem: Item {
        // 300, or wider where the presets need more in a wide font.
        implicitWidth: Math.max(300, presetRow.implicitWidth + 10 + doneButton.implicitWidth)
        implicitHeight: layout.implicitHeight

        Column {
            id: layout
            width: parent.width
            spacing: 12

            SectionLabel {
                text: "Time"
            }

            Row {
                spacing: 10

                TimeColumn {
                    id: hours
                    objectName: "hours"
                    focus: true
                    values: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]
                    selectedValue: {
                        if (PickerCalendar.revision < 0) // read so that a change of the pins re-evaluates
                            return undefined
                        return PickerCalendar.hourOnDial(picker.date)
                    }
                    onTapped: (value) => picker.edited(PickerCalendar.tapHour(picker.date, value))
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: ":"
                    font.pixelSize: 20
                    font.weight: Font.Black
                    color: NeuPalette.muted
                }
                TimeColumn {
                    objectName: "minutes"
                    twoDigits: true
                    values: {
                        if (PickerCalendar.revision < 0) // read so that a change of the pins re-evaluates
                            return undefined
                        return PickerCalendar.minuteValues(picker.date)
                    }
                    selectedValue: {
                        if (PickerCalendar.revision < 0) // read so that a change of the pins re-evaluates
                            return undefined
                        return PickerCalendar.minute(picker.date)
                    }
                    onTapped: (value) => picker.edited(PickerCalendar.tapMinute(picker.date, value))
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6

                    TimeHalfChip {
                        objectName: "am"
                        text: "AM"
                        selected: picker.hour < 12
                        onClicked: picker.edited(PickerCalendar.tapHalf(picker.date, false))
                    }
                    TimeHalfChip {
                        objectName: "pm"
                        text: "PM"
                        selected: picker.hour >= 12
                        onClicked: picker.edited(PickerCalendar.tapHalf(picker.date, true))
                    }
                }
            }

            Item {
                width: parent.width
                height: presetRow.height

                Row {
                    id: presetRow
                    spacing: 10
                    Repeater {
                        model: picker.presets
                        PickerTextButton {
                            required property var modelData
                            objectName: "preset " + modelData.label
                            text: modelData.label
                            font.pixelSize: 12
                            color: NeuPalette.plum
                            onClicked: picker.edited(
                                           PickerCalendar.setTime(picker.date, modelData.hour, modelData.minute))
                        }
                    }
                }
                PickerTextButton {
                    id: doneButton
                    objectName: "done"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Done"
                    color: NeuPalette.muted
                    onClicked: picker.done()
                }
            }
        }
    }
}
