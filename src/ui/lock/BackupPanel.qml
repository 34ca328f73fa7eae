import QtQuick
import QtQuick.Layouts

// The weekly backup, asked for on the lock.
TintedPanel {
    id: panel

    required property var session
    readonly property var age: session ? session.backupAgeDays : undefined

    radius: 14
    fill: "#fbf5ea"
    border_: "#efe2c6"
    topPadding: 14
    bottomPadding: 14

    RowLayout {
        width: panel.contentWidth
        spacing: 16

        Text {
            text: panel.age === undefined ? "No backup yet"
                                          : "Weekly backup is " + panel.age + " days old"
            font.pixelSize: 14
            color: "#6b4b12"
        }
        Item { Layout.fillWidth: true }
        Rectangle {
            implicitWidth: label.implicitWidth + 36
            implicitHeight: 40
            radius: 10
            color: "#b07a2a"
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
