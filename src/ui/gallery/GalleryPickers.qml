import QtQuick
import Tessilor

// The popovers and pickers in their states: the fields closed (click one to
// open its popover) and the cards as they show inside an open popover.
GallerySection {
    id: section
    title: "Pickers"

    property date when: new Date(2026, 2, 11, 9, 5)
    property var interval: 15
    property var repeat: undefined

    // The gallery's calendar has a fixed today (the 3rd, ringed), so its
    // picture does not change with the date it is looked at.
    Component.onCompleted: PickerCalendar.fixedNow = new Date(2026, 2, 3, 8, 0)

    Row {
        spacing: 14
        Column {
            spacing: 6
            DateTimeField {
                width: implicitWidth
                date: section.when
                onEdited: (value) => section.when = value
            }
            GalleryCaption { text: "Date and time, 40" }
        }
        Column {
            spacing: 6
            DateTimeField {
                width: implicitWidth
                height: 48
                date: section.when
                onEdited: (value) => section.when = value
            }
            GalleryCaption { text: "Date and time, 48" }
        }
    }
    Row {
        spacing: 14
        Column {
            spacing: 6
            DateField {
                width: implicitWidth
                date: section.when
                onEdited: (value) => section.when = value
            }
            GalleryCaption { text: "Date" }
        }
        Column {
            spacing: 6
            TimeField {
                width: 118
                date: section.when
                onEdited: (value) => section.when = value
            }
            GalleryCaption { text: "Time" }
        }
        Column {
            spacing: 6
            PickerField {
                width: 160
                text: "Every " + section.interval + " min"
                symbol: "chevron.down"
                card: TessilorListPicker {
                    options: [5, 10, 15, 30, 45, 60]
                    selected: section.interval
                    label: (minutes) => minutes + " min"
                    onPick: (minutes) => section.interval = minutes
                }
            }
            GalleryCaption { text: "Picker field with a list" }
        }
        Column {
            spacing: 6
            PickerField {
                width: 160
                text: "Not available"
                symbol: "chevron.down"
                enabled: false
            }
            GalleryCaption { text: "Disabled" }
        }
    }
    Row {
        spacing: 14
        Column {
            spacing: 6
            ValueWell {
                options: ["Daily", "Weekly", "Once"]
                selected: section.repeat
                onPick: (option) => section.repeat = option
            }
            GalleryCaption { text: "Value well" }
        }
        Column {
            spacing: 6
            ValueWell {
                options: [5, 10, 15, 30, 45, 60]
                selected: section.interval
                label: (minutes) => minutes + " min"
                onPick: (minutes) => section.interval = minutes
            }
            GalleryCaption { text: "With a selection" }
        }
        Column {
            spacing: 6
            ValueWell {
                options: ["Daily", "Weekly", "Once"]
                selected: "Weekly"
                displayText: "Mixed"
            }
            GalleryCaption { text: "With a display text" }
        }
    }
    Row {
        spacing: 20
        TessilorCalendarPicker {
            date: section.when
            onEdited: (value) => section.when = value
        }
        Column {
            spacing: 20
            TessilorTimePicker {
                date: section.when
                onEdited: (value) => section.when = value
            }
            TessilorListPicker {
                options: ["A longer option widens the card", "Short"]
            }
        }
        TessilorListPicker {
            options: [5, 10, 15, 30]
            selected: section.interval
            label: (minutes) => minutes + " min"
            onPick: (minutes) => section.interval = minutes
        }
    }
}
