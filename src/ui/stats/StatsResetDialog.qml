import QtQuick
import QtQuick.Layouts
import Tessilor

// The reset confirmation: what goes and what stays, a backup first if
// wanted, then Cancel or Reset. Esc cancels.
ColumnLayout {
    id: dialog

    property QtObject model
    // A confirmed reset holds the store for a moment: it runs once the window
    // shows "Resetting…" (or soon, when the window draws nothing).
    property bool resetting: false

    function runReset() {
        if (!resetting)
            return
        resetting = false
        model.resetStats()
    }

    // Kept in view under the text when shown as a modal.
    readonly property Item footer: buttons

    spacing: 16
    focus: true
    Keys.onEscapePressed: if (!resetting) model.confirmReset = false
    // Once a modal's chrome has taken the buttons in and the card the keyboard.
    Component.onCompleted: Qt.callLater(() => cancelButton.forceActiveFocus())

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
              + CountText.counted(dialog.model.firstRungMinutes, "minute")
              + ". Export a backup first if you want to keep the history."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 13
        lineHeight: 1.2
        color: NeuPalette.inkSecondary
    }
    // Outside the layout, so a modal's chrome can pin it.
    Item {
        id: buttonHolder
        Layout.fillWidth: true
        visible: buttons.parent === buttonHolder
        implicitHeight: buttons.implicitHeight
        RowLayout {
            id: buttons
            width: parent.width
            spacing: 10

            NeuButton {
                objectName: "exportBackup"
                text: "Export backup…"
                kind: ButtonKind.Secondary
                enabled: !dialog.resetting
                onClicked: dialog.model.exportBackup()
            }
            Item { Layout.fillWidth: true }
            NeuButton {
                id: cancelButton
                objectName: "cancelReset"
                text: "Cancel"
                kind: ButtonKind.Secondary
                enabled: !dialog.resetting
                onClicked: dialog.model.confirmReset = false
            }
            NeuButton {
                objectName: "confirmReset"
                text: dialog.resetting ? "Resetting…" : "Reset"
                kind: ButtonKind.Danger
                enabled: !dialog.resetting
                onClicked: dialog.resetting = true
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

    Connections {
        target: dialog.resetting ? dialog.Window.window : null
        function onFrameSwapped() { dialog.runReset() }
    }
    Timer {
        interval: 250
        running: dialog.resetting
        onTriggered: dialog.runReset()
    }
}
