import QtQuick
import QtQuick.Layouts
import Tessilor

// One reminder on a category card: its kind, title, due date, how far off it
// is and whether locks show it now, with a pencil that opens the editor.
Rectangle {
    id: row

    required property var reminder
    // Set by the card, so that the columns of its rows line up.
    property real dateWidth: 150
    property real dueWidth: 80
    property bool badgeColumn: true
    signal editRequested(string reminderId)

    readonly property bool onLocks: reminder.onLocks === true

    implicitHeight: layout.implicitHeight + 20
    radius: 10
    color: onLocks ? NeuPalette.dangerTint : "transparent"

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 12

        Text {
            Layout.preferredWidth: 24
            text: row.reminder.icon
            textFormat: Text.PlainText
            font.pixelSize: 14
            horizontalAlignment: Text.AlignHCenter
        }
        ElidedText {
            objectName: "reminderRowTitle"
            // What the other columns leave, never theirs.
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            text: row.reminder.title
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: NeuPalette.ink
        }
        ElidedText {
            objectName: "reminderRowDate"
            Layout.preferredWidth: row.dateWidth
            text: row.reminder.dateText
            font.pixelSize: 13
            color: NeuPalette.inkSecondary
        }
        Text {
            Layout.preferredWidth: row.dueWidth
            horizontalAlignment: Text.AlignRight
            text: row.reminder.dueLabel
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.Bold
            color: row.onLocks ? NeuPalette.danger : NeuPalette.faint
            maximumLineCount: 1
        }
        Text {
            visible: row.badgeColumn
            Layout.preferredWidth: 66
            horizontalAlignment: Text.AlignRight
            text: row.onLocks ? "ON LOCKS" : ""
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.Bold
            color: NeuPalette.danger
            maximumLineCount: 1
        }
        ReminderTextButton {
            objectName: "editReminder_" + row.reminder.id
            Layout.preferredWidth: 24
            text: "\u270E"
            color: NeuPalette.faint
            Accessible.name: "Edit " + row.reminder.title
            onClicked: row.editRequested(row.reminder.id)
        }
    }
}
