import QtQuick
import QtQuick.Layouts
import Tessilor

// The reset confirmation: what goes and what stays, a backup first if
// wanted, then Cancel or Reset. Esc cancels.
ColumnLayout {
    id: dialog

    property QtObject model

    spacing: 16
    focus: true
    Keys.onEscapePressed: model.confirmReset = false
    Component.onCompleted: cancelButton.forceActiveFocus()

    Text {
        text: "Reset all stats?"
        textFormat: Text.PlainText
        font.pixelSize: 20
        font.weight: Font.Black
        color: NeuPalette.ink
    }
    Text {
        objectName: "resetBody"
        Layout.fillWidth: true
        text: "This deletes every review, session, override, pause, grace period and Sabbath exception record. "
              + "Decks, calendar and reminders are kept. Buffer time returns to "
              + dialog.model.firstRungMinutes
              + " minutes. Export a backup first if you want to keep the history."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 13
        lineHeight: 1.2
        color: NeuPalette.inkSecondary
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 10

        NeuButton {
            objectName: "exportBackup"
            text: "Export backup…"
            kind: ButtonKind.Secondary
            onClicked: dialog.model.exportBackup()
        }
        Item { Layout.fillWidth: true }
        NeuButton {
            id: cancelButton
            objectName: "cancelReset"
            text: "Cancel"
            kind: ButtonKind.Secondary
            onClicked: dialog.model.confirmReset = false
        }
        NeuButton {
            objectName: "confirmReset"
            text: "Reset"
            kind: ButtonKind.Danger
            onClicked: dialog.model.resetStats()
            Rectangle {
                anchors.fill: parent
                radius: 10
                color: "transparent"
                border.width: 1
                border.color: NeuPalette.danger
            }
        }
    }
}
