import QtQuick
import Tessilor

// Pause the running session for 5, 15, 30 or 60 minutes, with a reason.
Item {
    id: dialog
    required property SessionPresenter presenter
    property int minutes: 15
    property alias reason: reasonField.text
    readonly property bool reasonGiven: reason.trim().length > 0

    implicitWidth: chrome.implicitWidth + 80
    implicitHeight: chrome.implicitHeight + 80

    DialogChrome {
        id: chrome
        x: 40
        y: 40
        title: "Pause session"
        onCloseRequested: dialog.presenter.closeDialog()

        Text {
            width: parent.width
            wrapMode: Text.Wrap
            lineHeight: 1.28
            text: "Pausing lifts the lock for a set time. Paused minutes do not count as study time, and the pause is logged with your reason."
            textFormat: Text.PlainText
            color: SessionPalette.muted
            font.pixelSize: 14
        }
        Column {
            width: parent.width
            spacing: 8
            Text {
                text: "Pause for"
                textFormat: Text.PlainText
                color: SessionPalette.label
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Row {
                id: choices
                width: parent.width
                spacing: 8
                Repeater {
                    model: [5, 15, 30, 60]
                    delegate: Rectangle {
                        required property int modelData
                        readonly property bool selected: dialog.minutes === modelData
                        objectName: "minutes" + modelData
                        width: (choices.width - 24) / 4
                        height: 42
                        radius: 10
                        color: selected ? SessionPalette.alertFill : "white"
                        border.width: 2
                        border.color: selected ? SessionPalette.red : SessionPalette.border
                        Text {
                            anchors.centerIn: parent
                            text: parent.modelData + " min"
                            textFormat: Text.PlainText
                            color: parent.selected ? SessionPalette.red : SessionPalette.label
                            font.pixelSize: 14
                            font.weight: Font.Bold
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: dialog.minutes = parent.modelData
                        }
                    }
                }
            }
        }
        ReasonField {
            id: reasonField
            width: parent.width
            placeholder: "What came up?"
        }
        DialogButtons {
            width: parent.width
            confirmLabel: "Pause for " + CountText.counted(dialog.minutes, "minute")
            confirmColour: SessionPalette.charcoal
            enabled: dialog.reasonGiven
            onConfirmed: dialog.presenter.confirmPause(dialog.minutes, dialog.reason)
            onKeepGoing: dialog.presenter.closeDialog()
        }
    }
}
