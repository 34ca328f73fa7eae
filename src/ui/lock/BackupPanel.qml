import QtQuick
import QtQuick.Layouts
import Tessilor

// The weekly backup, asked for on the lock.
TintedPanel {
    id: panel

    required property var session
    readonly property var age: session ? session.backupAgeDays : undefined

    radius: 14
    fill: QuizPalette.backupTint
    border_: QuizPalette.backupLine
    topPadding: 14
    bottomPadding: 14

    RowLayout {
        width: panel.contentWidth
        spacing: 16

        Text {
            objectName: "ageLine"
            text: panel.age === undefined ? "No backup yet"
                                          : "Weekly backup is " + CountText.counted(panel.age, "day") + " old"
            font.pixelSize: 14
            color: QuizPalette.backupInk
        }
        Item { Layout.fillWidth: true }
        Rectangle {
            objectName: "backUpButton"
            implicitWidth: label.implicitWidth + 36
            implicitHeight: 40
            radius: 10
            color: NeuPalette.warning
            Text {
                id: label
                anchors.centerIn: parent
                text: "Back up now"
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: "white"
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: panel.session.backUpNow()
            }
        }
    }
}
