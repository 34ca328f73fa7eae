import QtQuick
import QtQuick.Layouts
import Tessilor

// "Lock screen behaviour": the reminder settings, for the reminders screen's
// side column.
ColumnLayout {
    id: panel

    property QtObject services

    spacing: 14

    LockScreenSettingsModel {
        id: reminderSettings
        services: panel.services
    }

    SectionLabel { text: "Lock screen behaviour" }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            Text {
                text: "Must acknowledge within"
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: NeuPalette.ink
            }
            Item { Layout.fillWidth: true }
            ValueWell {
                objectName: "windowWell"
                options: reminderSettings.windowChoices
                selected: reminderSettings.windowHours
                label: (n) => n + " h"
                onPick: (n) => reminderSettings.setWindowHours(n)
            }
        }
        Text {
            Layout.fillWidth: true
            text: "Re-acknowledged on every lock until it passes."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: NeuPalette.muted
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Text {
            text: "Show upcoming for"
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: NeuPalette.ink
        }
        Item { Layout.fillWidth: true }
        ValueWell {
            objectName: "upcomingWell"
            options: reminderSettings.upcomingChoices
            selected: reminderSettings.upcomingDays
            label: (n) => CountText.counted(n, "day")
            onPick: (n) => reminderSettings.setUpcomingDays(n)
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Text {
            text: "Also send a notification at " + reminderSettings.windowHours + " h"
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: NeuPalette.ink
        }
        Item { Layout.fillWidth: true }
        NeuToggle {
            objectName: "notificationsToggle"
            isOn: reminderSettings.notifications
            onEdited: (on) => reminderSettings.setNotifications(on)
        }
    }
}
