import QtQuick
import Tessilor

// Backups, the import screens, the calendar's first hour and the active period.
SettingsCard {
    id: section
    title: "Data"
    rowSpacing: 0

    property SettingsModel model

    SettingRow {
        width: parent.width
        title: "Weekly JSON backup"
        detail: section.model.backupStatus
        NeuButton {
            objectName: "backUpNow"
            text: "Back up now"
            kind: ButtonKind.Secondary
            height: 40
            onClicked: section.model.backUpNow()
        }
    }
    StackedSettingRow {
        width: parent.width
        title: "Import"
        detail: "Every import goes through its helper: check the file, then review"
        LinkRow {
            titles: ["Deck", "Schedule", "Reminders", "Settings"]
            onClicked: (position) => section.model.queueImport(position)
        }
    }
    SettingRow {
        width: parent.width
        title: "Calendar starts at"
        detail: "The week view opens scrolled to this hour; every hour stays on the grid"
        ValueWell {
            options: section.model.calendarStartHours
            selected: section.model.calendarStartHour
            label: (hour) => hour + ":00"
            onPick: (hour) => section.model.setCalendarStartHour(hour)
        }
    }
    StackedSettingRow {
        width: parent.width
        title: "Active period"
        detail: "The dates the schedule import prompt and review work within"
        Row {
            spacing: 8
            DateField {
                height: 34
                date: section.model.activeStart
                onEdited: (value) => section.model.setActiveStart(value)
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "to"
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: NeuPalette.muted
            }
            DateField {
                height: 34
                date: section.model.activeEnd
                onEdited: (value) => section.model.setActiveEnd(value)
            }
        }
    }
    SettingRow {
        width: parent.width
        title: "Export everything"
        detail: "Decks, schedule, reminders, settings, state and events as one backup.json"
        NeuButton {
            text: "Full backup"
            kind: ButtonKind.Secondary
            height: 40
            onClicked: section.model.writeFullBackup("")
        }
    }
}
